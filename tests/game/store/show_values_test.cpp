// The counters: the star total is the digits of the three star strings, with no read past a short
// or damaged string; the first-run screen refreshes every counter after it seeds the keys.
#include "game/store/show_values.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/services/settings.h"
#include "engine/world/ui/text.h"
#include "game/menus/menu_scene.h"

namespace game {
namespace {

TEST(show_values, StarTotalReadsOnlyTheDigitsThatAreThere) {
    struct Case {
        const char* name;
        const char* s1;
        const char* s2;
        const char* s3;
        int levels;
        int total;
    };
    const std::string full = std::string(1, '0') + std::string(30, '4') + std::string(30, '0');
    const std::string short_one = "0321";  // levels 1..3 only
    const std::string damaged = "0x9-2" + std::string(56, '0');
    const Case cases[] = {
        {"all levels at four stars", full.c_str(), full.c_str(), full.c_str(), 30, 360},
        {"only the first ten levels counted", full.c_str(), full.c_str(), full.c_str(), 10, 120},
        {"nothing counted before the first showing", full.c_str(), full.c_str(), full.c_str(), 0, 0},
        {"short and missing strings", short_one.c_str(), "", nullptr, 30, 6},
        {"letters and signs count nothing", damaged.c_str(), "", "", 30, 11},
        {"index 0 and past 30 never count", "9000000000000000000000000000000999", "", "", 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bv::Engine engine;
        bv::Settings& s = engine.settings();
        if (c.s1) s.set_string("stars_value1", c.s1);
        if (c.s2) s.set_string("stars_value2", c.s2);
        if (c.s3) s.set_string("stars_value3", c.s3);
        EXPECT_EQ(show_values::star_total(s, c.levels), c.total);
    }
}

}  // namespace
}  // namespace game

namespace game::test {
namespace {

using FirstRunCounters = MenuScene;

TEST_F(FirstRunCounters, ShowTheValuesTheScreenHasJustSeeded) {
    load("first_run");  // the scene's objects exist; their first frame is still to come
    bv::GameObject& o = engine->create_object("AirStrikeCount");
    bv::Text& label = o.add_component<bv::Text>();
    show_values& counter = o.add_component<show_values>();
    counter.text = &label;
    counter.type_ = show_values::value_type::airstrike;
    EXPECT_EQ(counter.airstrike, 0) << "read before the seeding";
    step();
    EXPECT_EQ(engine->settings().get_int("air_strike_count"), 3);
    EXPECT_EQ(label.text, "3");
}

}  // namespace
}  // namespace game::test
