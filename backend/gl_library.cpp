#include "backend/gl_library.h"

#include <cstdlib>

#include "backend/lazy_libraries.h"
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
    if (!gl.library) return false;
#if BV_LAZY_TEXT_LIBRARIES
    // Drawing needs the text and picture libraries too: a missing one is said here as well.
    return lazy::open_libraries(error);
#else
    return true;
#endif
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
