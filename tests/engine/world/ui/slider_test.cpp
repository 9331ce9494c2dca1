// Sliders: values stay in range, changes notify authored handlers with the value and listeners,
// and nothing is told when the value does not move.
#include "engine/world/ui/slider.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/world/test_load_context.h"
#include "support/probe.h"

namespace bv {
namespace {

using test::Probe;

TEST(Slider, ValueIsClampedToItsRange) {
    struct Case {
        float min, max, set, expected;
    };
    // The rows go below, above and inside each range, including one that does not start at 0, so a
    // clamp to a fixed 0..1 would fail. In the upside-down row the bounds are 0 and 1 whichever
    // way they are given, so 2 comes down to 1.
    const Case
        cases
            [] =
                {
                    {0.0f, 1.0f, 0.4f, 0.4f}, {0.0f, 1.0f, 1.5f, 1.0f}, {0.0f, 1.0f, -2.0f, 0.0f},
                    {2.0f, 5.0f, 0.0f, 2.0f}, {2.0f, 5.0f, 9.0f, 5.0f}, {2.0f, 5.0f, 3.5f, 3.5f},
                    {1.0f, 0.0f, 2.0f, 1.0f},  // a range given upside down still bounds the value
                    {0.0f, 1.0f, NAN, 0.25f},  // not a number: the value stays
                };
    for (const Case& c : cases) {
        Engine engine;
        Slider& s = engine.create_object("Volume").add_component<Slider>();
        s.min_value = c.min;
        s.max_value = c.max;
        // Gives each row a known starting value. The NaN row depends on it: the expected 0.25 is
        // this value left untouched.
        s.set_value_without_notify(0.25f);
        s.set_value(c.set);
        EXPECT_FLOAT_EQ(s.value, c.expected) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST(Slider, ChangeNotifiesHandlersWithTheValueThenListeners) {
    // The authored handlers name Probe and its operations as text, so the type has to be
    // registered before the fields are read.
    TypeRegistry::instance().add<Probe>();
    Engine engine;
    test::TestLoadContext ctx(engine);
    GameObject& target = engine.create_object("Options");
    Probe& probe = target.add_component<Probe>();
    Slider& s = engine.create_object("Volume").add_component<Slider>();
    type_info_of<Slider>().fields().read_all(
        &s, Json::parse(R"({"on_value_changed": [{"target": "@/Options", "type": "Probe", "operation": "scale"},
                                                  {"target": "@/Options", "operation": "add", "arg": 1}]})"),
        ctx, "Slider");
    std::vector<float> heard;
    // The id is kept because it is the only handle by which the listener is removed further down.
    const int id = s.add_listener([&](float v) { heard.push_back(v); });

    // The scale handler has no argument of its own and receives the new value, 0.75. The add
    // handler carries arg 1, so total goes up by 1 for every notification and serves as a count of
    // them.
    s.set_value(0.75f);
    EXPECT_FLOAT_EQ(probe.factor, 0.75f);
    EXPECT_EQ(probe.total, 1) << "a handler with its own argument gets that one";
    EXPECT_EQ(heard, (std::vector<float>{0.75f}));

    // Of these three calls only the middle one changes the value, so the listener hears one more
    // entry and total goes from 1 to 2.
    s.set_value(0.75f);
    s.set_value(1.0f);
    s.set_value(3.0f);  // clamps to 1: no change
    EXPECT_EQ(heard, (std::vector<float>{0.75f, 1.0f}));
    EXPECT_EQ(probe.total, 2);

    // The value does move to 0.1 here, unheard, so the later 0.5 is a real change and has to
    // notify.
    s.set_value_without_notify(0.1f);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(s.remove_listener(id));
    // A message by name takes the same path as a direct call: the authored handler still gets 0.5,
    // while the removed listener hears nothing.
    engine.send(s.game_object(), "set_value", 0.5f);
    EXPECT_FLOAT_EQ(s.value, 0.5f);
    EXPECT_FLOAT_EQ(probe.factor, 0.5f);
    EXPECT_EQ(heard.size(), 2u);
}

TEST(Slider, AuthoredValueOutsideTheRangeIsBroughtInQuietly) {
    Engine engine;
    test::TestLoadContext ctx(engine);
    auto made = std::make_unique<Slider>();
    // The reference stays usable after the pointer is moved, because the object changes owner
    // without being copied.
    Slider& s = *made;
    type_info_of<Slider>().fields().read_all(&s, Json::parse(R"({"min_value": 10, "max_value": 20, "value": 50})"), ctx,
                                             "Slider");
    int heard = 0;
    // Listening starts before the slider joins its object, so a notification sent while the value
    // is brought into range would be counted.
    s.add_listener([&](float) { ++heard; });
    engine.create_object("Sensitivity").add_component(std::move(made));
    EXPECT_FLOAT_EQ(s.value, 20.0f);
    // With the value held at 20 the fraction is (20 - 10) / (20 - 10) = 1.
    EXPECT_FLOAT_EQ(s.normalized_value(), 1.0f);
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace bv
