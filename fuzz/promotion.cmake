# The promotion feed's parsers: server lists and the country reply, and downloaded JPEG pictures.
# Included from fuzz/CMakeLists.txt (BV_FUZZ=ON, clang).
add_executable(fuzz_promotion_replies ${CMAKE_SOURCE_DIR}/fuzz/promotion_replies_fuzz.cpp
  ${CMAKE_SOURCE_DIR}/game/promotion/feed_replies.cpp)
target_include_directories(fuzz_promotion_replies PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fuzz_promotion_replies PRIVATE nlohmann_json::nlohmann_json)

add_executable(fuzz_jpeg ${CMAKE_SOURCE_DIR}/fuzz/jpeg_fuzz.cpp ${CMAKE_SOURCE_DIR}/engine/services/jpeg_decoder.cpp)
target_include_directories(fuzz_jpeg PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fuzz_jpeg PRIVATE PkgConfig::TURBOJPEG)

foreach(t fuzz_promotion_replies fuzz_jpeg)
  target_link_options(${t} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(${t} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endforeach()
