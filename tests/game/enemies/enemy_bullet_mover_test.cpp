// Enemy bullets and rockets: damage by level, one hit per pass through the player, removal at the
// aim point, the rocket's random landing hit, the cap on a bullet nobody aimed, and gun mounts.
#include "game/enemies/enemy_bullet_mover.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"
#include "engine/world/physics/collider.h"
#include "game/enemies/combat_scene.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/level/GameManager.h"

namespace game {
namespace {

// Spawns projectiles straight from their templates with no shooter involved, so each test picks
// the start and the aim point itself. A test then steps the engine and reads the outcome from the
// message trace or from whether the object can still be found.
class EnemyFire : public test::CombatScene {
protected:
    bv::GameObject& make(const std::string& name, const bv::Vec3& at, const bv::Vec3& target) {
        held_ = engine.services().get<bv::Content>().load_template(name);
        bv::GameObject& o = bv::instantiate(engine, *held_, at, bv::Quat{1, 0, 0, 0});
        // The aim point is set before the caller's next step, so the mover already has it on that
        // frame.
        o.get_component<enemy_bullet_mover>()->target = target;
        return o;
    }
    // Shares ownership of the last loaded template while copies are made from it; the next load
    // takes its place.
    std::shared_ptr<const bv::Template> held_;
};

TEST_F(EnemyFire, BulletDamageRisesWithTheLevelAndRocketsKeepTheirOwn) {
    // Damage climbs at levels 6, 8 and 10, so both sides of each climb are listed, and level 40
    // shows that it stays at 5 beyond the table.
    const std::pair<int, float> cases[] = {{1, 2}, {2, 2}, {3, 2}, {4, 2},  {5, 2},  {6, 3},
                                           {7, 3}, {8, 4}, {9, 4}, {10, 5}, {11, 5}, {40, 5}};
    for (const auto& [level, damage] : cases)
        EXPECT_EQ(enemy_bullet_mover::bullet_damage_of_level(level), damage) << "level " << level;

    // One level from three different damage bands (2, 3 and 5), so a rocket that wrongly took the
    // bullet's value would show up.
    for (int level : {2, 7, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        load(level);
        play();
        enemy_bullet_mover& bullet = *make("enemy_bullet", {0, 3, 40}, {0, 3, 80}).get_component<enemy_bullet_mover>();
        enemy_bullet_mover& rocket = *make("enemy_rocket", {0, 3, 40}, {0, 3, 80}).get_component<enemy_bullet_mover>();
        // Damage is read only after a frame has run, so a value the mover sets for itself at that
        // point is the one being checked.
        step();
        EXPECT_EQ(bullet.damage, enemy_bullet_mover::bullet_damage_of_level(level));
        EXPECT_EQ(rocket.damage, 10.0f) << "the template's value";
    }
}

TEST_F(EnemyFire, BulletThroughThePlayerHitsOnceAndGoesOnToItsAimPoint) {
    load(7);
    play();
    const bv::Vec3 eye = object("/Player/Rig/MainCamera").transform().position();
    // From in front of the player to a point behind them, straight through the body.
    bv::GameObject& b = make("enemy_bullet", eye + bv::Vec3(0, -0.5f, 20), eye + bv::Vec3(0, -0.5f, -4));
    // The path is copied out because the bullet is expected to vanish during the loop, after which
    // the reference must not be used.
    const std::string path = b.path();
    for (int i = 0; i < 30 && engine.find_path(path); ++i) step();
    EXPECT_EQ(engine.find_path(path), nullptr) << "gone at its aim point";
    const std::vector<bv::Json> hits = messages("make_damage", "/Player");
    // The flight goes on behind the player, so exactly one message proves that the bullet neither
    // stopped at the hit nor reported it again on the way out.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["arg"], 3.0) << "level 7";
}

TEST_F(EnemyFire, RocketLandingHurtsOnlyOnADrawOfThree) {
    // Nothing else draws random numbers here, so the next draw can be read ahead.
    bv::GameObject& player = engine.create_object("Player");
    // No level is loaded here; the tag on a bare object is enough for the landing to find whom to
    // hurt.
    player.set_tag("Player");
    step();
    int hurt = 0;
    for (int n = 0; n < 24; ++n) {
        // Two frames of flight: the first also settles the previous rocket's blast.
        bv::GameObject& r = make("enemy_rocket", {30, 1, 30}, {30, 1, 34});
        const std::string path = r.path();
        // The aim point is 4 units ahead. After two frames the rocket stands exactly on it but
        // still exists, so the landing draw falls in the third frame.
        step(2);
        ASSERT_EQ(r.transform().position(), bv::Vec3(30, 1, 34));
        // This is a copy of the generator, so drawing from it leaves the engine's own sequence
        // untouched. The landing then makes the same draw for real, which works only while the
        // bounds below match the rocket's.
        bv::Random next = engine.random();
        const bool expected = next.range_int(1, 4) == 3;
        const std::size_t before = messages("make_damage", "/Player").size();
        step();
        ASSERT_EQ(engine.find_path(path), nullptr);
        // The trace keeps the messages of earlier rockets, so each landing is judged by the growth
        // of the count, not by the count itself.
        const std::size_t after = messages("make_damage", "/Player").size();
        EXPECT_EQ(after - before, expected ? 1u : 0u) << "rocket " << n;
        if (after > before) EXPECT_EQ(messages("make_damage", "/Player").back()["arg"], 7);
        hurt += expected ? 1 : 0;
        EXPECT_FALSE(messages("show_explosion", path).empty());
    }
    // With all 24 draws on one side, only one of the two outcomes would have been tested; these
    // two checks rule that out.
    EXPECT_GT(hurt, 0);
    EXPECT_LT(hurt, 24);
}

TEST_F(EnemyFire, BulletNobodyAimedIsClearedAfterALifetime) {
    load(1);
    play();
    bv::GameObject& b = make("enemy_bullet", {0, 3, 40}, {0, 0, 0});
    const std::string path = b.path();
    const bv::Vec3 at = b.transform().position();
    // The two runs bracket the lifetime: half a second before it the bullet must still be there,
    // and half a second after it must be gone.
    run_game_time(enemy_bullet_mover::kUnaimedLifetime - 0.5);
    ASSERT_NE(engine.find_path(path), nullptr);
    EXPECT_EQ(b.transform().position(), at) << "an unaimed bullet does not move";
    run_game_time(1.0);
    EXPECT_EQ(engine.find_path(path), nullptr);
}

TEST_F(EnemyFire, GunMountOpensFireInsideItsRangeAndAnnouncesHeavyFireOnce) {
    load(1);
    play();
    const bv::Vec3 player = object("/Player").transform().position();
    struct Case {
        const char* name;
        float distance;
        bool rockets;
        bool fires;
    };
    // The range is exclusive: a mount at 90 stays silent, while one at 60 fires.
    const Case cases[] = {
        {"exactly at its range", 90.0f, true, false},
        {"inside, rockets and bullets", 60.0f, true, true},
        {"inside, bullets only", 60.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        held_ = engine.services().get<bv::Content>().load_template("gun_mount");
        bv::GameObject& m = bv::instantiate(engine, *held_, player + bv::Vec3(0, 0, c.distance), bv::Quat{1, 0, 0, 0});
        enemy_weapon_controller& w = *m.get_component<enemy_weapon_controller>();
        w.has_rocket = c.rockets;
        // Clearing the trace here makes the heavy fire count below belong to this case alone.
        engine.trace().clear();
        run_game_time(4.0);
        EXPECT_EQ(w.can_fire, c.fires);
        const std::size_t heavy = messages("play_under_heavy_fire").size();
        // The announcement is expected only from a mount that fires, has rockets and has got at
        // least one bullet off, and then once for the whole four seconds.
        EXPECT_EQ(heavy, c.fires && c.rockets && w.bullet_counter > 0 ? 1u : 0u);
        // The mount goes before the next case, so two of them never fire side by side.
        engine.destroy(m);
        step();
    }
}

}  // namespace
}  // namespace game
