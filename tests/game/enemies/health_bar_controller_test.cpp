// The small companions of a soldier: the floating bar's strip for every health, the plain health
// store of other enemies, and the diagnostic receiver.
#include "game/enemies/health_bar_controller.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/enemies/enemy_damage_manager.h"
#include "game/enemies/test_enemy_script.h"

namespace game {
namespace {

TEST(health_bar_controller, StripShrinksFromTheRightAndStaysInsideTheBar) {
    bv::Engine engine;
    bv::GameObject& bar = engine.create_object("HealthBar");
    bv::GameObject& fg = engine.create_object("Fg", &bar);
    bar.add_component<health_bar_controller>().fg_object = &fg;
    engine.step(1.0 / 60.0);
    struct Case {
        int health;
        float scale;
    };
    // Each case works on the strip the case before left behind. Going from 0 and -40 to 250 brings
    // the strip back to full width, so the scale has to come from the given health alone, held
    // between 0 and 100.
    for (const Case& c :
         {Case{100, 1.0f}, Case{75, 0.75f}, Case{1, 0.01f}, Case{0, 0.0f}, Case{-40, 0.0f}, Case{250, 1.0f}}) {
        SCOPED_TRACE(c.health);
        engine.send(bar, "change_health", c.health);
        // At health 75 the strip is 2.25 wide, so its centre has to sit at -0.375 to keep the left
        // end at -0.375 - 1.125 = -1.5.
        EXPECT_NEAR(fg.transform().local_scale().x, c.scale, 1e-6f);
        EXPECT_EQ(fg.transform().local_scale().y, 1.0f);
        // The left end of a bar 3 wide stays at -1.5.
        EXPECT_NEAR(fg.transform().local_position().x - 1.5f * c.scale, -1.5f, 1e-5f);
    }
}

TEST(enemy_damage_manager, RemovedWhenItsHealthRunsOut) {
    bv::Engine engine;
    bv::GameObject& truck = engine.create_object("Truck");
    enemy_damage_manager& hp = truck.add_component<enemy_damage_manager>();
    engine.send(truck, "damage_is", 60.5f);
    EXPECT_FLOAT_EQ(hp.total_health, 39.5f);
    engine.step(1.0 / 60.0);
    ASSERT_NE(engine.find_path("/Truck"), nullptr);
    // 100 less 60.5 and 39.5 is exactly 0, and all these values are exact in a float, so this hits
    // the boundary itself.
    engine.send(truck, "damage_is", 39.5f);  // exactly to 0
    engine.step(1.0 / 60.0);
    EXPECT_EQ(engine.find_path("/Truck"), nullptr);
}

TEST(test_enemy_script, LogsEveryDamage) {
    bv::Engine engine;
    bv::GameObject& dummy = engine.create_object("Dummy");
    dummy.add_component<test_enemy_script>();
    bv::LogCapture log;
    // No frame runs before the count, so each line must be logged while its message is handled.
    engine.send(dummy, "damage", 5);
    engine.send(dummy, "damage", 1000);
    EXPECT_EQ(log.count("I got damage"), 2);
}

}  // namespace
}  // namespace game
