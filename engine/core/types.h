// Basic value types shared by the whole engine: vectors, rotations and colours (GLM underneath).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each channel 0..1.
using Color = glm::vec4;

// The world's axes: y is up, x is right, z is forward.
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

}  // namespace bv
