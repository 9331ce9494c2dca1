#include "backend/gl_library.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace bv {
namespace {

struct GlLibrary {
    std::unique_ptr<SharedLibrary> library;
    std::string error;
};

// Never destroyed: drivers' own threads and exit handlers may still call in.
GlLibrary& loaded() {
    static GlLibrary* gl = [] {
        auto* g = new GlLibrary;
        g->library = SharedLibrary::open(kGlLibrary, &g->error);
        return g;
    }();
    return *gl;
}

}  // namespace

bool gl_library(std::string* error) {
    const GlLibrary& gl = loaded();
    if (!gl.library && error) *error = gl.error;
    return gl.library != nullptr;
}

void* gl_entry_point(const char* name) {
    const GlLibrary& gl = loaded();
    std::string why = gl.error;
    void* address = gl.library ? gl.library->symbol(name, &why) : nullptr;
    if (!address) {
        log_error("OpenGL: " + why);
        std::abort();
    }
    return address;
}

}  // namespace bv
