/*
 * Wraps the dynamic loader: open() yields an owner whose destructor closes the handle, so
 * addresses from symbol() must not be relied on after it is gone.
 */
#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace bv {

std::unique_ptr<SharedLibrary> SharedLibrary::open(const std::string& soname, std::string* error) {
    dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at their first call.
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        if (error) *error = "cannot load " + soname + ": " + (why ? why : "unknown reason");
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, soname));
}

bool SharedLibrary::resident(const std::string& soname) {
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // A successful probe takes a reference of its own, which has to be given back.
    if (handle) dlclose(handle);
    return handle != nullptr;
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::symbol(const char* name, std::string* error) const {
    // Clears any older error, so that the message below belongs to this lookup.
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address) {
        const char* why = dlerror();
        if (error) *error = soname_ + " has no function " + name + ": " + (why ? why : "it is null");
    }
    return address;
}

}  // namespace bv
