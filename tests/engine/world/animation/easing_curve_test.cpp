// Authored easing curves: the values at and between keys, holding past the ends, keys given out
// of order, the straight line without keys, and content that is refused with the key named.
#include "engine/world/animation/easing_curve.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/world/test_load_context.h"

namespace bv {
namespace {

TEST(EasingCurve, PassesThroughItsKeysEasesBetweenThemAndHoldsPastTheEnds) {
    const EasingCurve ease = EasingCurve::ease_in_out();
    struct Case {
        float t;
        float v;
    };
    // Between the keys the curve follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    // The inputs -1 and 3 lie outside the keys and take the nearest end's value.
    const Case cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}, {3, 1}};
    for (const Case& c : cases) EXPECT_NEAR(ease.evaluate(c.t), c.v, 1e-5f) << "t " << c.t;

    // A straight slope of 1 at both ends is the line itself.
    const EasingCurve line({{0, 0, 1, 1}, {1, 1, 1, 1}});
    for (float t : {0.1f, 0.33f, 0.9f}) EXPECT_NEAR(line.evaluate(t), t, 1e-5f);
    // No keys: the straight line, unclamped.
    EXPECT_EQ(EasingCurve().evaluate(0.3f), 0.3f);
}

TEST(EasingCurve, ReadsKeysInAnyOrderAndWritesThemBack) {
    Engine engine;
    test::TestLoadContext ctx(engine);
    EasingCurve c;
    Codec<EasingCurve>::read(Json::parse(R"([{"t": 1, "v": 2}, {"t": 0, "v": 0, "out": 4}, {"t": 0.5, "v": 1.5}])"), c,
                             ctx);
    // The keys were given at 1, 0 and 0.5 but are stored by time, so index 0 is the one with slope
    // 4 and index 2 the one with value 2.
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.keys()[0].out_slope, 4.0f);
    EXPECT_EQ(c.keys()[2].value, 2.0f);
    EXPECT_NEAR(c.evaluate(0.5f), 1.5f, 1e-6f);
    EasingCurve again;
    Codec<EasingCurve>::read(Codec<EasingCurve>::write(c), again, ctx);
    // Compared exactly, between the keys, where a slope lost or rounded in writing would show.
    for (float t : {0.1f, 0.4f, 0.8f}) EXPECT_EQ(again.evaluate(t), c.evaluate(t));
}

TEST(EasingCurve, BadKeysAreRefusedNamingTheKey) {
    Engine engine;
    test::TestLoadContext ctx(engine);
    struct Case {
        const char* json;
        const char* says;
    };
    // The number in a message is the key's position in the input list, from 0. In the last case
    // 3e38 still fits a float, whose limit is about 3.4e38, so the slope is refused for its size
    // and not because it overflowed.
    const Case cases[] = {
        {R"({"t": 0})", "list of curve keys"},
        {R"([{"t": 0, "v": 0}, 3])", "key 1: expected an object"},
        {R"([{"v": 0}])", "key 0: 't' missing"},
        {R"([{"t": 0, "v": "up"}])", "key 0: 'v': expected a number"},
        {R"([{"t": 0, "v": 0, "slope": 1}])", "key 0: unknown entry 'slope'"},
        {R"([{"t": 0, "v": 0}, {"t": 1, "v": 1, "in": 3e38}])", "key 1: 'in'"},
    };
    for (const Case& c : cases) {
        EasingCurve curve;
        try {
            Codec<EasingCurve>::read(Json::parse(c.json), curve, ctx);
            // Reports without throwing, so the handler below does not swallow it.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // JSON text cannot spell infinity, so this value is built directly instead of parsed.
    Json endless = Json::array({{{"t", 0}, {"v", std::numeric_limits<double>::infinity()}}});
    EasingCurve curve;
    EXPECT_THROW(Codec<EasingCurve>::read(endless, curve, ctx), ContentError) << "an endless value";
}

}  // namespace
}  // namespace bv
