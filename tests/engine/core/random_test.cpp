// The run's one generator: whole-number ranges include both bounds and hit every value, real
// ranges stay within their bounds, empty ranges give the low bound, and a seed repeats a run.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "engine/core/engine.h"

namespace bv {
namespace {

TEST(Random, IntRangeIncludesBothBoundsAndHitsEveryValue) {
    struct Case {
        int lo, hi;
    };
    // A fixed seed makes the counts below the same on every run, so the tolerance check cannot
    // fail by chance on one run and pass on the next.
    Random random(7);
    // The last two ranges touch the ends of int: working out hi + 1 for INT_MAX, or lo - 1 for
    // INT_MIN, in plain int would overflow.
    for (const Case c :
         {Case{0, 1}, Case{1, 6}, Case{-3, 3}, Case{-10, -8}, Case{INT_MAX - 2, INT_MAX}, Case{INT_MIN, INT_MIN + 2}}) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        const int span = c.hi - c.lo + 1;
        // Scaling by the span keeps the expected count at 600 per value: -3..3 has 7 values, so
        // 4200 draws. An even spread strays by about 25 at most as a standard deviation, which
        // leaves 150 a wide margin.
        const int draws = 600 * span;
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i) {
            const int v = random.range_int(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            ++counts[v];
        }
        ASSERT_EQ(static_cast<int>(counts.size()), span);
        for (const auto& [value, n] : counts) EXPECT_NEAR(n, 600, 150) << value;
    }
}

TEST(Random, EmptyOrReversedRangeGivesTheLowBound) {
    Random random(3);
    EXPECT_EQ(random.range_int(5, 5), 5);
    // A reversed range gives the first argument, not the smaller one: 5, not 2.
    EXPECT_EQ(random.range_int(5, 2), 5);
    EXPECT_EQ(random.range_real(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(random.range_real(2.5f, -1.0f), 2.5f);
}

// This range holds 2^32 values, a count that wraps to 0 in 32 bits. Every int lies within the
// bounds, so the test looks for both signs instead.
TEST(Random, FullIntRangeStaysInRange) {
    Random random(11);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = random.range_int(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(Random, RealRangeStaysWithinItsBounds) {
    struct Case {
        float lo, hi;
    };
    Random random(5);
    for (const Case c : {Case{0.0f, 1.0f}, Case{-2.0f, 2.0f}, Case{100.0f, 100.5f}, Case{-1e6f, 1e6f}}) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        // Starting each extreme at the opposite bound lets the draws pull them apart.
        float low = c.hi, high = c.lo;
        for (int i = 0; i < 5000; ++i) {
            const float v = random.range_real(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // For 100..100.5 the width is 0.5, so the lowest draw must fall below 100.005; about 50 of
        // 5000 even draws would.
        const float width = c.hi - c.lo;
        EXPECT_LT(low, c.lo + width * 0.01f) << "reaches near the low end";
        EXPECT_GT(high, c.hi - width * 0.01f) << "reaches near the high end";
    }
    for (int i = 0; i < 1000; ++i) {
        const float v = random.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, SameSeedGivesTheSameSequence) {
    // Takes the generator by reference, so each call moves it on by 100 draws. Whole and real
    // draws alternate, and 0..1000 converts to float exactly, so the vectors can be compared with
    // ==.
    auto draw = [](Random& r) {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(r.range_int(0, 1000)));
            out.push_back(r.range_real(-1.0f, 1.0f));
        }
        return out;
    };
    Random a(42), b(42), c(43);
    const std::vector<float> first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(c));
    a.seed(42);
    EXPECT_EQ(draw(a), first) << "seeding again starts the sequence over";

    EngineOptions options;
    options.seed = 42;
    // Both engines are alive at once and each must start from the beginning of the sequence; a
    // generator shared between them would give e2 later values.
    Engine e1(options), e2(options);
    EXPECT_EQ(draw(e1.random()), first) << "the engine's generator uses its seed";
    EXPECT_EQ(draw(e2.random()), first);
}

}  // namespace
}  // namespace bv
