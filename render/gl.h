// The one place that picks the OpenGL flavour. Desktop builds use OpenGL 3.3 core; defining
// BV_GLES switches the shader header (and the context the backends ask for) to OpenGL ES 3.0.
// Shaders are written in the subset of GLSL both accept and get their #version line from here.
#pragma once

#include <epoxy/gl.h>

namespace bv {

#ifdef BV_GLES
inline constexpr bool kGles = true;
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
#else
inline constexpr bool kGles = false;
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

inline constexpr int kGlMajor = 3;
inline constexpr int kGlMinor = kGles ? 0 : 3;

}  // namespace bv
