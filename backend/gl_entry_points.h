// The OpenGL entry points of the game's sources, defined here instead of by libepoxy so that the
// program links without it (see gl_library.h). Each starts as a forwarder: its first call opens
// libepoxy, calls through epoxy's pointer of the same name (which resolves itself from the
// current context) and then keeps epoxy's resolved function, so later calls go straight to the
// driver. The list is made from the sources at build time (cmake/gl_entry_points.cmake):
//   BV_GL_ENTRY_POINT(glClear)
#pragma once

#include <type_traits>

#include "backend/gl_library.h"
#include "render/gl.h"

namespace bv::gl_entry {

template <auto* Pointer, const char* Name, class Fn>
struct Forwarder;

template <auto* Pointer, const char* Name, class R, class... A>
struct Forwarder<Pointer, Name, R(GLAPIENTRY*)(A...)> {
    using Fn = R(GLAPIENTRY*)(A...);
    static R GLAPIENTRY first_call(A... args) {
        Fn* epoxy = static_cast<Fn*>(gl_entry_point(Name));
        if constexpr (std::is_void_v<R>) {
            (*epoxy)(args...);
            *Pointer = *epoxy;
        } else {
            R result = (*epoxy)(args...);
            *Pointer = *epoxy;
            return result;
        }
    }
};

}  // namespace bv::gl_entry

#define BV_GL_ENTRY_POINT(name)                                                              \
    namespace bv::gl_entry {                                                                 \
    inline constexpr char name##_symbol[] = "epoxy_" #name;                                  \
    }                                                                                        \
    extern "C" {                                                                             \
    decltype(epoxy_##name) epoxy_##name =                                                    \
        &bv::gl_entry::Forwarder<&epoxy_##name, bv::gl_entry::name##_symbol, decltype(epoxy_##name)>::first_call; \
    }
