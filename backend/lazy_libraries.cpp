#include "backend/lazy_libraries.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

// One slot per function: where its jump goes (the first-call path until it is resolved).
extern "C" void* bv_lazy_slots[];

namespace bv::lazy {
namespace {

struct Opened {
    std::mutex mutex;
    std::vector<std::unique_ptr<SharedLibrary>> libraries{kLibraryCount};
    std::vector<std::string> errors{kLibraryCount};
};

// Never destroyed: the libraries' exit handlers may run after ours.
Opened& opened() {
    static auto* o = new Opened;
    return *o;
}

// With the mutex held.
const SharedLibrary* library(Opened& o, std::size_t index) {
    if (!o.libraries[index] && o.errors[index].empty())
        o.libraries[index] = SharedLibrary::open(kLibraries[index], &o.errors[index]);
    return o.libraries[index].get();
}

}  // namespace

bool open_libraries(std::string* error) {
    Opened& o = opened();
    const std::lock_guard lock(o.mutex);
    for (std::size_t i = 0; i < kLibraryCount; ++i)
        if (!library(o, i)) {
            if (error) *error = o.errors[i];
            return false;
        }
    return true;
}

}  // namespace bv::lazy

// The first call of function `index`: its library's own function, kept in its slot for the calls
// after it. A library or function that is not there ends the program, saying which: the caller
// cannot go on without it.
extern "C" void* bv_lazy_resolve(unsigned index) {
    using namespace bv::lazy;
    Opened& o = opened();
    const std::lock_guard lock(o.mutex);
    std::string why;
    const bv::SharedLibrary* lib = library(o, kOwners[index]);
    void* function = lib ? lib->symbol(kFunctions[index], &why) : nullptr;
    if (!function) {
        bv::log_error(std::string("cannot call ") + kFunctions[index] + ": " + (lib ? why : o.errors[kOwners[index]]));
        std::abort();
    }
    std::atomic_ref<void*>(bv_lazy_slots[index]).store(function, std::memory_order_release);
    return function;
}
