// A shared library opened at run time, so that the program starts without the window, sound and
// network libraries and maps them only when a command needs them. SharedLibrary opens one by its
// soname and looks functions up in it; LibraryTable loads a library once per process, from any
// thread, into a struct of typed function pointers, and remembers why it could not.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace bv {

class SharedLibrary {
public:
    // Nullptr, with the library's name and the loader's reason in `error`, when it does not open.
    [[nodiscard]] static std::unique_ptr<SharedLibrary> open(const std::string& soname, std::string* error = nullptr);
    // Whether `soname` is in the process already (opened by anyone), without opening it.
    [[nodiscard]] static bool resident(const std::string& soname);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    [[nodiscard]] const std::string& soname() const { return soname_; }
    // Nullptr, with the function's and the library's names in `error`, when it has no such function.
    [[nodiscard]] void* symbol(const char* name, std::string* error = nullptr) const;
    // `fn` set to the library's function `name`; false (and `fn` null) when it is missing.
    template <class Fn>
    bool bind(Fn*& fn, const char* name, std::string* error = nullptr) const {
        fn = reinterpret_cast<Fn*>(symbol(name, error));
        return fn != nullptr;
    }

private:
    SharedLibrary(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}
    void* handle_;
    std::string soname_;
};

// Thrown when a library that the running code cannot do without does not load.
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The functions of one library, `Table` a struct of function pointers that `bind` fills in
// (false with the reason when one is missing). Loaded at the first get(), once for the process
// whichever threads ask; the library stays open as long as the table. The game's tables are never
// destroyed, because a library's own exit handlers and threads may run after ours.
template <class Table>
class LibraryTable {
public:
    using Binder = bool (*)(const SharedLibrary& library, Table& table, std::string* error);
    // After a successful load, `ready` runs once (a library's own global start-up).
    LibraryTable(const char* soname, Binder bind, void (*ready)(const Table&) = nullptr)
        : soname_(soname), bind_(bind), ready_(ready) {}
    LibraryTable(const LibraryTable&) = delete;
    LibraryTable& operator=(const LibraryTable&) = delete;

    // Nullptr, with the reason in `error`, when the library or one of its functions is missing.
    [[nodiscard]] const Table* get(std::string* error = nullptr) {
        std::call_once(once_, [this] { load(); });
        const bool ok = loaded();
        if (!ok && error) *error = error_;
        return ok ? &table_ : nullptr;
    }
    // Whether an earlier get() loaded it (without loading it now).
    [[nodiscard]] bool loaded() const { return loaded_.load(std::memory_order_acquire); }
    // The table, or LibraryError.
    [[nodiscard]] const Table& require() {
        std::string why;
        if (const Table* t = get(&why)) return *t;
        throw LibraryError(why);
    }

private:
    void load() {
        std::unique_ptr<SharedLibrary> library = SharedLibrary::open(soname_, &error_);
        if (!library) return;
        if (!bind_(*library, table_, &error_)) {
            table_ = Table{};
            return;
        }
        library_ = std::move(library);
        if (ready_) ready_(table_);
        loaded_.store(true, std::memory_order_release);
    }

    const char* soname_;
    Binder bind_;
    void (*ready_)(const Table&);
    std::once_flag once_;
    std::unique_ptr<SharedLibrary> library_;
    Table table_{};
    std::atomic<bool> loaded_{false};
    std::string error_;
};

}  // namespace bv

// For a table's binder: `&& library.bind(table.name, "name", error)` for each function of a
// list, after `return true`.
#define BV_BIND_LIBRARY_FUNCTION(name) &&library.bind(table.name, #name, error)
// For a table's struct: a member `name` typed after the library's own declaration.
#define BV_LIBRARY_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;
