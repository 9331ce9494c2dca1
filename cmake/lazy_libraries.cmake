# Writes OUTPUT_S and OUTPUT_CPP: for every function of the shared libraries LIBRARIES that the
# archives ARCHIVES call, a function of the same name that opens its library on the first call
# and from then on jumps straight to the library's own (x86-64, System V). The program then links
# without those libraries and maps them only when one of their functions is first called.
#   LIBRARIES  soname=path pairs, ;-separated (in a file named by LIBRARIES_FILE)
#   ARCHIVES   the static libraries whose calls count (in a file named by ARCHIVES_FILE)
#   NM         the nm program
file(READ "${LIBRARIES_FILE}" LIBRARIES)
file(READ "${ARCHIVES_FILE}" ARCHIVES)
set(called "")
foreach(archive IN LISTS ARCHIVES)
  execute_process(COMMAND "${NM}" -u --format=posix "${archive}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm could not read ${archive}")
  endif()
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_]* U" found "${out}")
  foreach(line IN LISTS found)
    string(REGEX REPLACE "^\n?([A-Za-z0-9_]+) U$" "\\1" name "${line}")
    list(APPEND called "${name}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES called)

set(names "")
set(owners "")
set(sonames "")
set(index 0)
foreach(pair IN LISTS LIBRARIES)
  string(REGEX REPLACE "=.*" "" soname "${pair}")
  string(REGEX REPLACE "^[^=]*=" "" path "${pair}")
  list(APPEND sonames "${soname}")
  execute_process(COMMAND "${NM}" -D --defined-only --format=posix "${path}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm could not read ${path}")
  endif()
  # Functions only (T, W, i); a library's data cannot be reached through a jump.
  # A versioned name ("png_read_info@@PNG16_0") is called by its plain name.
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_]*(@@?[A-Za-z0-9_.]+)? [TWi]" exported "${out}")
  foreach(line IN LISTS exported)
    string(REGEX REPLACE "^\n?([A-Za-z0-9_]+)(@@?[A-Za-z0-9_.]+)? [TWi]$" "\\1" name "${line}")
    list(FIND called "${name}" at)
    list(FIND names "${name}" known)
    if(NOT at EQUAL -1 AND known EQUAL -1)
      list(APPEND names "${name}")
      list(APPEND owners "${index}")
    endif()
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

set(s "# Made by cmake/lazy_libraries.cmake; not edited by hand.\n")
string(APPEND s "    .section .note.GNU-stack,\"\",@progbits\n    .text\n")
set(slots "")
set(cpp_names "")
set(cpp_owners "")
set(i 0)
foreach(name IN LISTS names)
  list(GET owners ${i} owner)
  math(EXPR offset "${i} * 8")
  string(APPEND s "    .globl ${name}\n    .type ${name}, @function\n${name}:\n    jmp *bv_lazy_slots+${offset}(%rip)\n    .size ${name}, .-${name}\n")
  string(APPEND s "bv_lazy_first_${i}:\n    movl $${i}, %r11d\n    jmp bv_lazy_common\n")
  string(APPEND slots "    .quad bv_lazy_first_${i}\n")
  string(APPEND cpp_names "    \"${name}\",\n")
  string(APPEND cpp_owners "${owner}, ")
  math(EXPR i "${i} + 1")
endforeach()
# The first call of any of them: every argument register is kept across the lookup, then the
# jump goes to the function found, as if it had been called directly.
string(APPEND s [=[
bv_lazy_common:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    subq $136, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movl %r11d, %edi
    call bv_lazy_resolve@PLT
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $136, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    popq %rbp
    jmp *%r11
]=])
string(APPEND s "    .data\n    .balign 8\n    .globl bv_lazy_slots\n    .hidden bv_lazy_slots\nbv_lazy_slots:\n${slots}")
if(i EQUAL 0)
  string(APPEND s "    .quad 0\n")
endif()

set(cpp "// Made by cmake/lazy_libraries.cmake; not edited by hand.\n")
string(APPEND cpp "#include \"backend/lazy_libraries.h\"\n\nnamespace bv::lazy {\n\n")
string(APPEND cpp "const char* const kFunctions[] = {\n${cpp_names}    nullptr};\n")
string(APPEND cpp "const unsigned char kOwners[] = {${cpp_owners}0};\n")
string(APPEND cpp "const std::size_t kFunctionCount = ${i};\n")
set(cpp_sonames "")
foreach(soname IN LISTS sonames)
  string(APPEND cpp_sonames "\"${soname}\", ")
endforeach()
list(LENGTH sonames library_count)
string(APPEND cpp "const char* const kLibraries[] = {${cpp_sonames}nullptr};\n")
string(APPEND cpp "const std::size_t kLibraryCount = ${library_count};\n\n}  // namespace bv::lazy\n")

file(WRITE "${OUTPUT_S}.new" "${s}")
file(WRITE "${OUTPUT_CPP}.new" "${cpp}")
file(COPY_FILE "${OUTPUT_S}.new" "${OUTPUT_S}" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUTPUT_CPP}.new" "${OUTPUT_CPP}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT_S}.new" "${OUTPUT_CPP}.new")
