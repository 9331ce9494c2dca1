// Whole-number arithmetic that stops at the ends of int instead of wrapping. Scores, bullets
// and coins come from content and the store, so any sum of them may meet an extreme value.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace bv {

[[nodiscard]] constexpr int clamp_to_int(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

[[nodiscard]] constexpr int saturating_add(int a, int b) { return clamp_to_int(static_cast<std::int64_t>(a) + b); }

[[nodiscard]] constexpr int saturating_sub(int a, int b) { return clamp_to_int(static_cast<std::int64_t>(a) - b); }

[[nodiscard]] constexpr int saturating_mul(int a, int b) { return clamp_to_int(static_cast<std::int64_t>(a) * b); }

// A float's whole part as an int; NaN reads as 0, values beyond int stop at its ends.
[[nodiscard]] inline int float_to_int(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace bv
