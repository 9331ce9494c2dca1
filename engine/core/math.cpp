// Math helpers on top of GLM. GLM's rotations about the positive axes already give the engine's
// turns (yaw +90 takes forward to right, pitch +90 takes forward to down, roll +90 takes up to
// left), so Euler angles are plain angle-axis rotations composed yaw * pitch * roll.
// Angle extraction and vector lengths run in double so round trips stay tight near the poles.
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace bv {

namespace {

// Below this length a vector has no usable direction.
constexpr double kNearZeroLength = 1e-6;
// When the forward axis is this close to vertical, yaw and roll turn about the same axis and only
// their difference is known; the whole turn is then given to yaw. Small enough that the rotation
// rebuilt from the angles is off by a few thousandths of a degree at worst, large enough to catch
// the float noise of a rotation authored at exactly +-90 degrees of pitch.
constexpr double kGimbalLockCosine = 1e-5;

[[nodiscard]] double length_of(const Vec3& v) {
    const glm::dvec3 d{v};
    return std::sqrt(glm::dot(d, d));
}

// Wraps into [0, 360) after the conversion to float, which could otherwise round 359.99999999
// up to 360 or keep a negative zero.
[[nodiscard]] float wrap_360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    const float result = static_cast<float>(wrapped) + 0.0f;
    return result >= 360.0f ? 0.0f : result;
}

[[nodiscard]] Vec3 right_axis_or_zero(const Vec3& up, const Vec3& forward) {
    return normalized(glm::cross(normalized(up), forward));
}

}  // namespace

float clamp(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }

int clamp(int value, int lo, int hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

// std::lerp gives exactly a at 0 and exactly b at 1, which a + (b - a) * t does not.
float lerp(float a, float b, float t) { return std::lerp(a, b, clamp01(t)); }

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    const float c = clamp01(t);
    return {std::lerp(a.x, b.x, c), std::lerp(a.y, b.y, c), std::lerp(a.z, b.z, c)};
}

Color lerp(const Color& a, const Color& b, float t) {
    const float c = clamp01(t);
    return {std::lerp(a.r, b.r, c), std::lerp(a.g, b.g, c), std::lerp(a.b, b.b, c), std::lerp(a.a, b.a, c)};
}

float lerp_unclamped(float a, float b, float t) { return std::lerp(a, b, t); }

// A negative step does not push away from the target: callers pass speed * dt, and a negative
// speed is a mistake that should stall, not run off.
float move_towards(float current, float target, float max_delta) {
    const float step = std::max(max_delta, 0.0f);
    const float diff = target - current;
    if (std::abs(diff) <= step) return target;
    return current + (diff > 0.0f ? step : -step);
}

Vec3 move_towards(const Vec3& current, const Vec3& target, float max_delta) {
    const float step = std::max(max_delta, 0.0f);
    const Vec3 diff = target - current;
    const double distance = length_of(diff);
    if (distance <= static_cast<double>(step) || distance == 0.0) return target;
    return current + diff * static_cast<float>(step / distance);
}

// Arriving hands back target as given rather than a wrapped copy, so callers can compare for it.
float move_towards_angle(float current, float target, float max_delta) {
    const float step = std::max(max_delta, 0.0f);
    const float diff = delta_angle(current, target);
    if (std::abs(diff) <= step) return target;
    return current + (diff > 0.0f ? step : -step);
}

float delta_angle(float current, float target) {
    float diff = std::fmod(target - current, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff <= -180.0f) diff += 360.0f;
    return diff;
}

float smooth_step(float from, float to, float t) {
    const float c = clamp01(t);
    return std::lerp(from, to, c * c * (3.0f - 2.0f * c));
}

// atan2 of |cross| and dot stays accurate for nearly parallel vectors, where acos of the dot
// loses most of its digits, and needs no clamping.
float angle_between(const Vec3& a, const Vec3& b) {
    const glm::dvec3 da{a};
    const glm::dvec3 db{b};
    if (glm::dot(da, da) == 0.0 || glm::dot(db, db) == 0.0) return 0.0f;
    const double radians = std::atan2(glm::length(glm::cross(da, db)), glm::dot(da, db));
    return static_cast<float>(radians * static_cast<double>(kRad2Deg));
}

Quat euler(const Vec3& degrees) { return euler(degrees.x, degrees.y, degrees.z); }

Quat euler(float x, float y, float z) { return angle_axis(y, kUp) * angle_axis(x, kRight) * angle_axis(z, kForward); }

// With q = yaw * pitch * roll the rotated forward is (cos p sin y, -sin p, cos p cos y), and the
// rotated right and up have heights sin r cos p and cos r cos p.
Vec3 to_euler(const Quat& q) {
    const glm::dquat n{static_cast<double>(q.w), static_cast<double>(q.x), static_cast<double>(q.y),
                       static_cast<double>(q.z)};
    const double norm = glm::length(n);
    if (norm == 0.0 || !std::isfinite(norm)) return Vec3{0.0f};
    const glm::dmat3 m = glm::mat3_cast(n / norm);
    const glm::dvec3 right = m[0];
    const glm::dvec3 up = m[1];
    const glm::dvec3 forward = m[2];

    const double flat = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    const double pitch = std::atan2(-forward.y, flat);
    double yaw = 0.0;
    double roll = 0.0;
    if (flat > kGimbalLockCosine) {
        yaw = std::atan2(forward.x, forward.z);
        roll = std::atan2(right.y, up.y);
    } else {
        // Straight up or down: the rotation is yaw * pitch alone, and the right axis (which then
        // stays level) carries the yaw.
        yaw = std::atan2(-right.z, right.x);
    }
    const double to_degrees = static_cast<double>(kRad2Deg);
    return {wrap_360(pitch * to_degrees), wrap_360(yaw * to_degrees), wrap_360(roll * to_degrees)};
}

// Looking straight along up leaves the roll open. The world up is tried next, and when forward is
// vertical the frame is the plain pitch from the world forward (its right stays the world right).
Quat look_rotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = normalized(forward);
    if (f == Vec3{0.0f}) return Quat{1.0f, 0.0f, 0.0f, 0.0f};

    Vec3 right = right_axis_or_zero(up, f);
    if (right == Vec3{0.0f}) right = right_axis_or_zero(kUp, f);
    if (right == Vec3{0.0f}) right = right_axis_or_zero(f.y > 0.0f ? -kForward : kForward, f);
    const Vec3 true_up = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3{right, true_up, f}));
}

// A zero axis has no direction to turn about, so it turns nowhere instead of producing NaN.
Quat angle_axis(float degrees, const Vec3& axis) {
    const Vec3 unit = normalized(axis);
    if (unit == Vec3{0.0f}) return Quat{1.0f, 0.0f, 0.0f, 0.0f};
    return glm::angleAxis(degrees * kDeg2Rad, unit);
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    const float c = clamp01(t);
    Quat target = b;
    float cosine = glm::dot(a, b);
    // q and -q are the same rotation; picking the one on a's side is the short way round.
    if (cosine < 0.0f) {
        target = -b;
        cosine = -cosine;
    }
    // Nearly equal rotations: sin of the angle goes to zero, and a normalised blend is as good.
    if (cosine > 0.9995f) return glm::normalize(a * (1.0f - c) + target * c);
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    const float wa = std::sin((1.0f - c) * angle) / sine;
    const float wb = std::sin(c * angle) / sine;
    return glm::normalize(a * wa + target * wb);
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
    const float angle = angle_between(from, to);
    if (angle <= 0.0f || max_degrees >= angle) return to;
    if (max_degrees <= 0.0f) return from;
    return slerp(from, to, max_degrees / angle);
}

// The relative rotation's vector part is sin(angle / 2) and its real part cos(angle / 2); atan2
// of the two keeps small angles accurate where acos of the dot product would not.
float angle_between(const Quat& a, const Quat& b) {
    const glm::dquat da{static_cast<double>(a.w), static_cast<double>(a.x), static_cast<double>(a.y),
                        static_cast<double>(a.z)};
    const glm::dquat db{static_cast<double>(b.w), static_cast<double>(b.x), static_cast<double>(b.y),
                        static_cast<double>(b.z)};
    const glm::dquat rel = glm::conjugate(da) * db;
    const double half = std::atan2(glm::length(glm::dvec3{rel.x, rel.y, rel.z}), std::abs(rel.w));
    return static_cast<float>(2.0 * half * static_cast<double>(kRad2Deg));
}

Vec3 inverse_transform_direction(const Quat& rotation, const Vec3& world_dir) {
    return glm::inverse(rotation) * world_dir;
}

Vec3 transform_direction(const Quat& rotation, const Vec3& local_dir) { return rotation * local_dir; }

// The length is taken in double so that huge vectors do not overflow to infinity and vanish.
Vec3 normalized(const Vec3& v) {
    const double length = length_of(v);
    if (length <= kNearZeroLength || !std::isfinite(length)) return Vec3{0.0f};
    return Vec3{glm::dvec3{v} / length};
}

}  // namespace bv
