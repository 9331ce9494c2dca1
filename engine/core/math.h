// Math helpers the game uses, with the conventions of the engine:
// angles in degrees; y up, x right, z forward (left-handed, like most game engines);
// Euler angles (x = pitch about right, y = yaw about up, z = roll about forward) are
// composed roll first, then pitch, then yaw: q = yaw * pitch * roll.
#pragma once

#include "engine/core/types.h"

namespace bv {

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

[[nodiscard]] float clamp(float value, float lo, float hi);
[[nodiscard]] float clamp01(float value);
[[nodiscard]] int clamp(int value, int lo, int hi);

// Linear blend with t clamped to 0..1.
[[nodiscard]] float lerp(float a, float b, float t);
[[nodiscard]] Vec3 lerp(const Vec3& a, const Vec3& b, float t);
[[nodiscard]] Color lerp(const Color& a, const Color& b, float t);
// Linear blend without clamping t.
[[nodiscard]] float lerp_unclamped(float a, float b, float t);

// Moves current towards target by at most max_delta, never overshooting.
[[nodiscard]] float move_towards(float current, float target, float max_delta);
[[nodiscard]] Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta);
// Like move_towards for angles in degrees, going the short way round.
[[nodiscard]] float move_towards_angle(float current, float target, float max_delta);
// Shortest signed difference target - current in degrees, in (-180, 180].
[[nodiscard]] float delta_angle(float current, float target);

// Hermite smooth step between from and to by t (t clamped to 0..1).
[[nodiscard]] float smooth_step(float from, float to, float t);

// Unsigned angle between two vectors in degrees (0..180); 0 when either is zero.
[[nodiscard]] float angle_between(const Vec3& a, const Vec3& b);

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), roll first, then pitch, then yaw.
[[nodiscard]] Quat euler(const Vec3& degrees);
[[nodiscard]] Quat euler(float x, float y, float z);
// Euler angles in degrees of a rotation, each in [0, 360).
[[nodiscard]] Vec3 to_euler(const Quat& q);

// Rotation whose forward (+z) axis points along forward and whose up is as close to up as possible.
// A zero forward gives the identity.
[[nodiscard]] Quat look_rotation(const Vec3& forward, const Vec3& up = kUp);
// Rotation of angle degrees about axis.
[[nodiscard]] Quat angle_axis(float degrees, const Vec3& axis);
// Spherical blend of rotations, t clamped to 0..1.
[[nodiscard]] Quat slerp(const Quat& a, const Quat& b, float t);
// Rotates from towards to by at most max_degrees.
[[nodiscard]] Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees);
// Angle in degrees between two rotations.
[[nodiscard]] float angle_between(const Quat& a, const Quat& b);

// Direction given in world axes expressed in the local axes of a frame rotated by rotation
// (ignores position and scale).
[[nodiscard]] Vec3 inverse_transform_direction(const Quat& rotation, const Vec3& world_dir);
[[nodiscard]] Vec3 transform_direction(const Quat& rotation, const Vec3& local_dir);

// Unit vector, or zero for a (near) zero vector.
[[nodiscard]] Vec3 normalized(const Vec3& v);

}  // namespace bv
