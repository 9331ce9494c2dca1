// Soldiers in the shipped levels: the first shot alarms them, they fire at the player, they take
// every kind of damage by the table and die once; paratroopers land before they fire; the golden
// shot and a paused level hold their fire.
#include "game/enemies/enemy_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/animation/animation.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/rigid_body.h"
#include "engine/world/scene/light.h"
#include "engine/world/ui/button.h"
#include "game/enemies/combat_scene.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/enemies/health_bar_controller.h"
#include "game/level/InGameGUI.h"
#include "game/weapon/Damage.h"
#include "game/weapon/golden_effect_controller.h"

namespace game {
namespace {

// Supplies what the soldier tests need to attack and observe: a projectile for contact hits, the
// list of enemy bullets in flight, and templates for extra soldiers. Damage reaches a soldier
// either as a message or through contact, and the two routes follow different rules once it is
// dead. Results are read from the controller's public fields and from the message trace.
class EnemySoldier : public test::CombatScene {
protected:
    // A player projectile tagged "Bullet" that touches `soldier` at the next physics step,
    // carrying a damage component with `damage` (none when negative).
    bv::GameObject& projectile_at(bv::GameObject& soldier, int damage) {
        bv::GameObject& shot = engine.create_object("PlayerRocket");
        shot.set_tag("Bullet");
        shot.transform().set_position(soldier.transform().position() + bv::Vec3(0.0f, 1.0f, 0.0f));
        auto& body = shot.add_component<bv::RigidBody>();
        // A kinematic body stays where it is put instead of falling, so the overlap lasts until
        // the physics step sees it.
        body.set_kinematic(true);
        auto& sphere = shot.add_component<bv::SphereCollider>();
        sphere.set_radius(0.2f);
        // As a trigger the sphere reports the touch without pushing the soldier away.
        sphere.set_trigger(true);
        if (damage >= 0) shot.add_component<Damage>().set_damage_value(damage);
        return shot;
    }

    [[nodiscard]] std::vector<bv::GameObject*> bullets() const { return engine.find_all_with_tag("enemy_bullet"); }

    // Callers only pass the result to instantiate and write nothing through it, although the const
    // is cast away to get the reference type. The reference relies on held_, so use it before the
    // next call replaces that.
    [[nodiscard]] bv::Template& template_named(const std::string& name) {
        held_ = engine.services().get<bv::Content>().load_template(name);
        return const_cast<bv::Template&>(*held_);
    }

    std::shared_ptr<const bv::Template> held_;
};

TEST_F(EnemySoldier, FirstShotAlarmsEverySoldierAndTheirBulletsWearTheHealthDown) {
    load(5);
    const std::vector<bv::GameObject*> all = soldiers();
    ASSERT_EQ(all.size(), 3u);
    // Before the alarm the soldiers are still in their running state, which makes the change to
    // the firing clip below a real change.
    for (bv::GameObject* s : all) EXPECT_EQ(soldier_of(*s).current_animation, "soldier_run") << s->path();
    EXPECT_TRUE(bullets().empty());

    ASSERT_TRUE(take_first_shot());
    for (bv::GameObject* s : all) {
        EXPECT_FALSE(messages("start_shooting", s->path()).empty()) << s->path();
        EXPECT_EQ(soldier_of(*s).current_animation, "soldier_fire") << s->path();
        EXPECT_FALSE(soldier_of(*s).is_running);
    }

    // Bullets fly at the player (once a golden shot's slow motion is over) until one lands a
    // counted hit.
    for (int i = 0; i < 60 * 10 && bullets().empty(); ++i) step();
    EXPECT_FALSE(bullets().empty());
    for (int i = 0; i < 60 * 30 && messages("make_damage", "/Player").empty(); ++i) step();
    ASSERT_FALSE(messages("make_damage", "/Player").empty());
    // The hit shows in the trace first; another frame leaves time for the health report and the
    // HUD text to follow.
    step();
    const std::vector<bv::Json> reports = messages("health_changes", "/HUD");
    ASSERT_GE(reports.size(), 2u);  // the level's start, then the hit
    // No armour chosen: the key is missing and reads as armour 0, 100 points of it.
    EXPECT_EQ(reports.front()["arg"], -100);
    // The report carries the armour with its sign turned, so a loss makes the number rise: -98 is
    // shown as 98 in the armour box.
    EXPECT_GT(reports.back()["arg"].get<int>(), -100);
    // Armour takes the damage first, so the health figure must not have moved yet.
    EXPECT_EQ(text("/HUD/Ingame/TopBar/HealthBox/HealthText"), "100");
    EXPECT_EQ(text("/HUD/Ingame/TopBar/ArmourBox/ArmourText"), std::to_string(-reports.back()["arg"].get<int>()));

    // Armour gone, the health figure falls.
    send(object("/Player"), "make_damage", 130.0f);
    step();
    EXPECT_LT(std::stoi(text("/HUD/Ingame/TopBar/HealthBox/HealthText")), 100);
    EXPECT_EQ(text("/HUD/Ingame/TopBar/ArmourBox/ArmourText"), "0");
}

TEST_F(EnemySoldier, DamageMessagesFollowTheTable) {
    load(3);
    play();
    bv::GameObject& s = *soldiers().at(0);
    enemy_controller& c = soldier_of(s);
    const std::string path = s.path();

    send(s, "damage_is", 12.9f);
    EXPECT_EQ(c.health_value, 88);  // truncated, not rounded
    // The health bar is a child object and is told the new figure by message, so the trace shows
    // what it was given.
    EXPECT_EQ(messages("change_health", path + "/HealthBar").back()["arg"], 88);
    // The bar's strip: 88 % of the width, its left end in place.
    bv::GameObject& strip = object(path + "/HealthBar/Fg");
    EXPECT_NEAR(strip.transform().local_scale().x, 0.88f, 1e-5f);
    // The lost 12 % times 1.5 is a shift of 0.18 to the left, which cancels how far the strip's
    // left end would otherwise move in as it shrinks.
    EXPECT_NEAR(strip.transform().local_position().x, -1.5f * 0.12f, 1e-5f);

    // Reaching 0 already counts as death; health does not have to go below it.
    send(s, "damage_is", 88.0f);  // exactly to 0
    EXPECT_EQ(c.health_value, 0);
    EXPECT_TRUE(c.is_dead);
    EXPECT_TRUE(c.is_soldier_dead);
    // Death changes the tag, and from then on soldiers() leaves this one out, as the count below
    // shows.
    EXPECT_EQ(s.tag(), "dead_soldier");
    EXPECT_EQ(c.current_animation, "soldier_death");
    EXPECT_EQ(soldiers().size(), 1u);

    // Dead: the messages are ignored.
    for (const char* m : {"damage", "die_with_air_strike"}) send(s, m);
    send(s, "damage_is", 5.0f);
    send(s, "explode", s.transform().position());
    // Still exactly 0 after four messages of different kinds, so none of them was taken off again.
    EXPECT_EQ(c.health_value, 0);

    // The two runs end at 3.9 and 4.1 seconds, one on each side of the removal.
    run_game_time(3.9);
    EXPECT_NE(engine.find_path(path), nullptr);
    run_game_time(0.2);
    EXPECT_EQ(engine.find_path(path), nullptr) << "removed 4 s after death";
}

TEST_F(EnemySoldier, DirectAndAirStrikeHits) {
    struct Case {
        const char* message;
        int health_after;
        bool dead;
        const char* clip;
        int damage_lines;  // "damage is called <health>"
    };
    // Health starts at 100 and is not held at 0: a direct hit takes 200 and leaves -100, an air
    // strike takes 1000 and leaves -900.
    const Case cases[] = {
        {"damage", -100, true, "soldier_death", 1},
        {"die_with_air_strike", -900, true, "soldier_death", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        // Loading again for each case gives it a living soldier at full health.
        load(3);
        play();
        bv::GameObject& s = *soldiers().at(0);
        // The log carries over from one case to the next, so the total is compared with what was
        // there before this message.
        const int said = log.count("damage is called");
        send(s, k.message);
        EXPECT_EQ(log.count("damage is called " + std::to_string(k.health_after)), k.damage_lines);
        EXPECT_EQ(log.count("damage is called"), said + k.damage_lines);
        const enemy_controller& c = soldier_of(s);
        EXPECT_EQ(c.health_value, k.health_after);
        EXPECT_EQ(c.is_soldier_dead, k.dead);
        EXPECT_EQ(c.current_animation, k.clip);
        EXPECT_EQ(s.tag(), "dead_soldier");
    }
    // The air strike leaves its blast where the soldier fell.
    EXPECT_GE(engine.find_objects_of_type<bv::Light>().size(), 2u);
}

// Covers the damage of a contact and the blast that a strong enough projectile sets off. The
// soldier that was hit passes the blast on by message, and each receiver decides from its own
// distance whether it is hurt.
TEST_F(EnemySoldier, ProjectileContactAndTheBlastChain) {
    struct Case {
        int damage;  // -1: a "Bullet" with no damage component
        int health_after;
        bool blast;
    };
    // Without a damage component the contact costs a fixed 50. The pair 80 and 81 brackets the
    // start of the blast: 80 leaves 20 health and no blast, 81 leaves 19 and sets it off.
    const Case cases[] = {{-1, 50, false}, {80, 20, false}, {81, 19, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE("damage " + std::to_string(k.damage));
        load(5);
        play();
        const std::vector<bv::GameObject*> all = soldiers();
        // Each of the three has its own part: one is hit, one stands at the edge and one beyond
        // it. Any other number would leave the indexes below wrong.
        ASSERT_EQ(all.size(), 3u);
        bv::GameObject& hit = *all[0];
        // One soldier exactly at the edge of the blast, one beyond it.
        all[1]->transform().set_position(hit.transform().position() + bv::Vec3(15.0f, 0.0f, 0.0f));
        all[2]->transform().set_position(hit.transform().position() + bv::Vec3(0.0f, 0.0f, -15.01f));
        projectile_at(hit, k.damage);
        // A few frames are needed, because the contact is only found at the next physics step and
        // the blast follows from it.
        run_game_time(0.05);

        EXPECT_EQ(soldier_of(hit).health_value, k.health_after);
        EXPECT_EQ(messages("explode", all[1]->path()).size(), k.blast ? 1u : 0u);
        // The reach includes its own limit, so a soldier exactly 15 away drops from 100 to 0.
        EXPECT_EQ(soldier_of(*all[1]).health_value, k.blast ? 0 : 100) << "exactly 15 away";
        EXPECT_EQ(soldier_of(*all[2]).health_value, 100) << "just past 15";
        if (k.blast) {
            EXPECT_EQ(soldier_of(*all[1]).current_animation, "soldier_blast_death");
            const bv::RigidBody* body = all[1]->get_component<bv::RigidBody>();
            // A living soldier's body is kinematic; the blast hands it over to physics so that it
            // can be thrown and fall.
            EXPECT_FALSE(body->is_kinematic());
            EXPECT_TRUE(body->use_gravity());
            // The survivor beyond the reach was sent the blast too, and shrugged it off.
            EXPECT_EQ(messages("explode", all[2]->path()).size(), 1u);
            EXPECT_TRUE(all[2]->get_component<bv::RigidBody>()->is_kinematic());
        }
        EXPECT_EQ(messages("explode", hit.path()).size(), 0u) << "never to itself";
    }
}

TEST_F(EnemySoldier, KilledByContactDiesOnceAndLaterContactsStillBleed) {
    load(3);
    play();
    bv::GameObject& s = *soldiers().at(0);
    const std::string bar = s.path() + "/HealthBar";
    // Two contacts of 40 take health from 100 to 60 to 20, which leaves the soldier alive and the
    // next one fatal.
    for (int i = 0; i < 2; ++i) {
        projectile_at(s, 40);
        run_game_time(0.05);
    }
    const enemy_controller& c = soldier_of(s);
    EXPECT_EQ(c.health_value, 20);
    EXPECT_FALSE(c.is_dead);
    // No projectile has been sent this message yet; it goes out only with the killing hit.
    EXPECT_TRUE(messages("Active").empty());

    bv::GameObject& third = projectile_at(s, 40);
    // The other projectiles share one name, so a name of its own lets the trace show which of them
    // received the message.
    third.set_name("Killer");
    // Taken before stepping, because the projectile may no longer exist once it has struck.
    const std::string third_path = third.path();
    run_game_time(0.05);
    EXPECT_TRUE(c.is_soldier_dead);
    EXPECT_EQ(c.current_animation, "soldier_death");
    ASSERT_EQ(messages("Active").size(), 1u);
    EXPECT_EQ(messages("Active")[0]["to"], third_path);

    projectile_at(s, 40);
    run_game_time(0.05);
    // The third hit took 20 to -20 and the fourth goes on to -60. Contacts keep lowering the
    // health of a dead soldier, unlike damage messages, which are ignored after death.
    EXPECT_EQ(c.health_value, -60);
    EXPECT_EQ(messages("change_health", bar).back()["arg"], -60);
    EXPECT_EQ(messages("Active").size(), 1u) << "no second death";
}

// Collects the aim points of eleven bullets and sorts them by their number: each fifth goes to the
// remembered position, the others near the camera. Moving the player first is what makes the two
// kinds tell apart.
TEST_F(EnemySoldier, EveryFifthBulletGoesWhereThePlayerFirstStood) {
    load(1);
    play();
    bv::GameObject& s = *soldiers().at(0);
    enemy_controller& c = soldier_of(s);
    const bv::Vec3 first_frame = c.player_pos;
    ASSERT_EQ(first_frame, object("/Player").transform().position());
    // The player steps aside: the aimed bullets still go to the first-frame position.
    object("/Player").transform().set_position(first_frame + bv::Vec3(3.0f, 0.0f, 0.0f));
    send(s, "start_shooting");

    std::vector<bv::Vec3> targets;
    int seen = 0;
    // Eleven bullets include two fifth ones (5 and 10) and one after the second, so the pattern is
    // seen to carry on. The frame limit ends the loop if firing stops.
    for (int i = 0; i < 60 * 20 && targets.size() < 11; ++i) {
        step();
        // A change in the count is the sign of a new bullet; frames without one are passed over.
        if (c.bullet_count == seen) continue;
        ASSERT_EQ(c.bullet_count, seen + 1) << "one bullet per cycle of the firing clip";
        seen = c.bullet_count;
        const std::vector<bv::GameObject*> now = bullets();
        ASSERT_FALSE(now.empty());
        // The last bullet in the list is taken as the one just fired. Its target is copied at
        // once, because the bullet may be gone before the checks run.
        targets.push_back(now.back()->get_component<enemy_bullet_mover>()->target);
    }
    ASSERT_EQ(targets.size(), 11u);
    // The player has not moved since stepping aside, so the camera position read now also holds
    // for the bullets fired earlier.
    const bv::Vec3 cam = object("/Player/Rig/MainCamera").transform().position();
    // Counting from 1 keeps n equal to the bullet's number, so n % 5 picks bullets 5 and 10.
    for (std::size_t n = 1; n <= targets.size(); ++n) {
        SCOPED_TRACE("bullet " + std::to_string(n));
        const bv::Vec3 t = targets[n - 1];
        if (n % 5 == 0) {
            EXPECT_EQ(t, first_frame);
        } else {
            const bv::Vec3 off = t - cam;
            // The sideways offset is a whole number from -2 to 1, while the height may be any
            // value within its range and gets a small allowance for rounding. The depth is always
            // the camera's own.
            EXPECT_EQ(off.x, std::floor(off.x));
            EXPECT_GE(off.x, -2.0f);
            EXPECT_LE(off.x, 1.0f);
            EXPECT_GE(off.y, -1.5f - 1e-4f);
            EXPECT_LE(off.y, 0.5f + 1e-4f);
            EXPECT_EQ(off.z, 0.0f);
        }
    }
}

TEST_F(EnemySoldier, GoldenShotLoopsTheFiringClipWithoutBullets) {
    load(1);
    play();
    bv::GameObject& s = *soldiers().at(0);
    enemy_controller& c = soldier_of(s);
    // The flag is static and shared by the whole game, so it is set directly here and has to be
    // cleared again further down.
    golden_effect_controller::is_golden_bullet = true;
    send(s, "start_shooting");
    const bv::Animation& anim = *s.get_component<bv::Animation>();
    const float cycle = anim.length("soldier_fire");
    int restarts = 0;
    bool was_playing = false;
    // Three and a half cycles of frames leave room for three starts of the clip even if each
    // restart loses a frame or so.
    for (int i = 0; i < static_cast<int>(cycle * 60.0f * 3.5f); ++i) {
        step();
        const bool playing = anim.is_playing("soldier_fire");
        // Counts only the frames where the clip goes from stopped to playing, so the first start
        // counts as one and a clip that simply runs on adds nothing.
        restarts += playing && !was_playing ? 1 : 0;
        was_playing = playing;
    }
    EXPECT_GE(restarts, 3);
    EXPECT_EQ(c.bullet_count, 0);
    EXPECT_TRUE(bullets().empty());

    golden_effect_controller::is_golden_bullet = false;
    // Once the flag is down, a full cycle and a little more is enough for the first bullet, since
    // bullets come one per cycle.
    run_game_time(cycle + 0.1);
    EXPECT_GE(c.bullet_count, 1);
}

TEST_F(EnemySoldier, ParatrooperLandsAndFiresHalfASecondLater) {
    load(1);
    play();
    const bv::Vec3 ground{6.0f, 0.0f, 15.0f};
    bv::GameObject& p = bv::instantiate(engine, template_named("enemy_paratrooper"), ground, bv::Quat{1, 0, 0, 0});
    const std::string path = p.path();
    // The position given is the landing place; the paratrooper is lifted 50 above it already while
    // being made, before any frame has run.
    EXPECT_NEAR(p.transform().position().y, 50.0f, 1e-4f);
    step();
    enemy_controller& c = soldier_of(p);
    // The target lies 0.3 below the given ground point, so the descent aims slightly under the
    // surface.
    EXPECT_EQ(c.target_point, ground - bv::Vec3(0.0f, 0.3f, 0.0f));
    ASSERT_NE(c.parachute_obj.get(), nullptr);
    EXPECT_TRUE(c.parachute_obj->active_self());

    // An alarm while it hangs under the canopy changes nothing.
    send(p, "start_shooting");
    EXPECT_TRUE(c.is_running);

    // A negative time means that the event has not happened yet; both are filled in once and then
    // left alone.
    double landed_at = -1.0;
    double first_bullet_at = -1.0;
    for (int i = 0; i < 60 * 15 && first_bullet_at < 0.0; ++i) {
        const float before = p.transform().position().y;
        step();
        // The canopy being switched off is taken as the moment of landing.
        if (landed_at < 0.0 && !c.parachute_obj->active_self()) landed_at = engine.time();
        // Height may change only on frames where the counter is back at 0; on the other frames of
        // the descent it must be exactly what it was.
        if (landed_at < 0.0 && c.counter != 0)
            EXPECT_EQ(p.transform().position().y, before) << "moves every fifth frame";
        if (c.bullet_count > 0) first_bullet_at = engine.time();
    }
    ASSERT_GT(landed_at, 0.0);
    ASSERT_GT(first_bullet_at, 0.0);
    // The allowance of 0.05 s covers about three frames, since both times are only read at the end
    // of a frame.
    EXPECT_NEAR(first_bullet_at - landed_at, 0.5, 0.05);
    // Landing needs only to come within reach of the target, not to hit it exactly.
    EXPECT_LE(glm::distance(p.transform().position(), c.target_point), enemy_controller::kLandingReach);
    EXPECT_FALSE(c.is_running);
    EXPECT_EQ(c.current_animation, "soldier_fire");

    // Shot dead, it drops to the ground under gravity.
    send(p, "damage");
    step(2);
    const bv::RigidBody* body = p.get_component<bv::RigidBody>();
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_TRUE(body->use_gravity());
}

TEST_F(EnemySoldier, PausedOrNotStartedNothingMoves) {
    load(5);
    // The start panel: the clock stands still and nothing counts.
    step(30);
    for (bv::GameObject* s : soldiers()) {
        EXPECT_EQ(soldier_of(*s).counter, 0);
        EXPECT_TRUE(soldier_of(*s).is_running);
    }

    play();
    for (bv::GameObject* s : soldiers()) send(*s, "start_shooting");
    run_game_time(1.0);
    // At least one bullet has to be in the air before pausing, or the position check below would
    // have nothing to compare.
    for (int i = 0; i < 120 && bullets().empty(); ++i) step();
    ASSERT_FALSE(bullets().empty());

    EXPECT_TRUE(bv::press_button(engine, object("/HUD/Ingame/TopBar/Pause")));
    // The pause gets one frame to take hold before positions and counts are recorded.
    step();
    std::vector<bv::Vec3> where;
    std::vector<int> counts;
    const std::vector<bv::GameObject*> flying = bullets();
    for (bv::GameObject* b : flying) where.push_back(b->transform().position());
    for (bv::GameObject* s : soldiers()) counts.push_back(soldier_of(*s).bullet_count);
    step(120);
    // The size is checked first because the loop below uses the pointers recorded before the wait,
    // and those hold only if no bullet was removed.
    ASSERT_EQ(bullets().size(), flying.size());
    for (std::size_t i = 0; i < flying.size(); ++i) EXPECT_EQ(flying[i]->transform().position(), where[i]);
    const std::vector<bv::GameObject*> all = soldiers();
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(soldier_of(*all[i]).bullet_count, counts[i]);
}

TEST_F(EnemySoldier, SlotsAndMarkersFollowTheLevel) {
    struct Case {
        int level;
        bool marker;
    };
    // Levels 9 and 10 lie on either side of the change: the marker is shown up to the first and is
    // off from the second.
    for (const Case& k : {Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        load(k.level);
        play();
        for (bv::GameObject* s : soldiers()) {
            const enemy_controller& c = soldier_of(*s);
            EXPECT_EQ(c.arrow_ptr->active_self(), k.marker);
            // Each level has as many destination points as soldiers; a slot past them is redrawn.
            EXPECT_GE(c.my_pos_id, 0);
            EXPECT_LE(c.my_pos_id, static_cast<int>(soldiers().size()));
        }
    }
}

TEST_F(EnemySoldier, WithoutDestinationPointsTheSlotStays) {
    load(1);
    // A level without the list: the soldier keeps what it was told and stands where it was made.
    engine.destroy(*engine.find_with_tag("dest_pos"));
    step();
    const bv::Vec3 at{5.0f, 0.0f, 12.0f};
    bv::GameObject& s = bv::instantiate(engine, template_named("enemy_soldier"), at, bv::Quat{1, 0, 0, 0});
    step();
    // No wave told this soldier a slot, so -1 is what it held from the start, and nothing may have
    // drawn a new one for it.
    EXPECT_EQ(soldier_of(s).my_pos_id, -1);
    EXPECT_EQ(s.transform().position(), at);
}

TEST_F(EnemySoldier, TemplateShortOfClipsPlaysWhatItHasAndNeverReadsPastItsList) {
    load(1);
    play();
    bv::GameObject& s = bv::instantiate(engine, template_named("enemy_soldier"), {5, 0, 12}, bv::Quat{1, 0, 0, 0});
    enemy_controller& c = soldier_of(s);
    // The list is cut before the first step, because that is when the soldier checks its clips and
    // logs the shortage.
    c.animations.resize(5);  // up to the death clip: no firing, blast or run clip
    bv::LogCapture log;
    step();
    EXPECT_TRUE(log.contains("names 5 clips of the 8 it needs"));
    EXPECT_EQ(c.current_animation, "");
    send(s, "start_shooting");
    run_game_time(2.0);
    // Bullets are tied to cycles of the firing clip, so without that clip the alarm leads to no
    // shot at all.
    EXPECT_EQ(c.bullet_count, 0);
    send(s, "explode", s.transform().position());
    EXPECT_EQ(c.health_value, 0);
    EXPECT_TRUE(c.is_soldier_dead) << "dies without its blast clip";
}

}  // namespace
}  // namespace game
