/*
 * Maps raw 64-bit generator output onto bounded integers and reals, so results depend on the seed
 * and the order of draws.
 */
#include "engine/core/random.h"

namespace bv {

int Random::range_int(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first, because the full int range holds 2^32 values.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do {
        r = gen_();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::range_real(float lo, float hi) {
    if (hi <= lo) return lo;
    // The top 53 bits fit a double exactly, giving a unit below 1.
    double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * unit);
}

}  // namespace bv
