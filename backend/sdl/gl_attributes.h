// The context every SDL window of the game asks for: the flavour render/gl.h picks (OpenGL 3.3
// core, or OpenGL ES 3.0), double buffered, with a depth buffer.
#pragma once

namespace bv {
// Call after SDL's video is up and before a window is made.
void set_gl_attributes();
}  // namespace bv
