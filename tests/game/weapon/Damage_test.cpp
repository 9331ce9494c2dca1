// Projectile damage on real physics: which contacts set a projectile off, blasts that hurt and
// push, point blasts to soldiers above 80 damage, props that die once, missiles that go off
// before their lifetime ends, seekers that wait, debris sizes and a dimming flash.
#include "game/weapon/Damage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/physics/rigid_body.h"
#include "engine/world/scene/light.h"
#include "game/weapon/DamageManager.h"
#include "game/weapon/ExplosionObject.h"
#include "game/weapon/FlashLight.h"
#include "game/weapon/MoverMissile.h"

namespace game {
namespace {

// Sixtieth-of-a-second frames make the times below whole frame counts: half a second is 30 frames.
constexpr double kFrame = 1.0 / 60.0;

// Each test builds a small scene in its own engine, steps it by hand and reads the result from
// object state or from the message trace. The trace is kept in memory because sent() counts from
// it. Process statics are reset before and after every test, and the time scale, itself a static,
// is set back to 1, so nothing one test leaves behind can change the timing of the next.
class Projectiles : public ::testing::Test {
protected:
    Projectiles() {
        bv::reset_process_statics();
        bv::Engine::set_time_scale(1.0f);
        engine.trace().keep_in_memory(true);
    }
    ~Projectiles() override { bv::reset_process_statics(); }

    bv::GameObject& thing(const std::string& name, const std::string& tag, const bv::Vec3& at) {
        bv::GameObject& o = engine.create_object(name);
        o.set_tag(tag);
        o.transform().set_position(at);
        return o;
    }
    // A wall of `tag` with a falling projectile just above it.
    Damage& drop_onto(const std::string& tag, int damage, bool explosive = false) {
        // The box reaches up to y 0.25 and the sphere starts with its underside at 0.4, so there
        // is a gap of 0.15 to fall through. The contact is therefore a real collision, and it
        // comes well within the half second the callers run.
        bv::GameObject& wall = thing("Wall", tag, {0, 0, 0});
        wall.add_component<bv::BoxCollider>().set_size({4, 0.5f, 4});
        bv::GameObject& shot = thing("Shot", "Bullet", {0, 0.6f, 0});
        shot.add_component<bv::SphereCollider>().set_radius(0.2f);
        shot.add_component<bv::RigidBody>();
        Damage& d = shot.add_component<Damage>();
        d.set_damage_value(damage);
        d.Explosive = explosive;
        return d;
    }
    void run(double seconds) {
        // The small margin absorbs rounding in the running sum, which could otherwise stay a hair
        // under the limit and add a frame. run(0.5) makes 30 steps, run(0.25) makes 15.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) engine.step(kFrame);
    }
    // Counts the trace lines since the last clear that match both the message name and the
    // receiver's path. A line lacking either field reads as an empty string and simply does not
    // match.
    [[nodiscard]] std::size_t sent(const std::string& name, const std::string& to) {
        std::size_t n = 0;
        for (const bv::Json& line : engine.trace().of_kind("message"))
            n += line.value("name", "") == name && line.value("to", "") == to ? 1 : 0;
        return n;
    }

    bv::Engine engine;
    // The fixture shares ownership of the loaded templates, so they outlive the test body that
    // hands them to a component.
    std::shared_ptr<const bv::Template> wreck_;
    std::shared_ptr<const bv::Template> piece_;
};

TEST_F(Projectiles, WhatTheProjectileTouchesDecidesWhetherItGoesOff) {
    struct Case {
        const char* tag;
        bool goes_off;
        std::size_t explode_to_wall;
    };
    // Damage 20 stays far below the level that alarms soldiers, so an explode message at the wall
    // can come only from the contact or the blast. The tags separate two questions: several set
    // the projectile off, yet just the Enemy wall is sent explode.
    const Case cases[] = {
        {"Particle", false, 0},        {"Enemy", true, 1},   {"Bullet", false, 0}, {"Untagged", true, 0},
        {"building_blocker", true, 0}, {"blocker", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        drop_onto(c.tag, 20, true);
        run(0.5);
        EXPECT_EQ(engine.find_path("/Shot") == nullptr, c.goes_off);
        EXPECT_EQ(sent("explode", "/Wall"), c.explode_to_wall);
        // Both paths are looked up afresh because the shot may already be gone. The step gives the
        // removals a frame before the next case creates objects under the same names, and the
        // cleared trace restarts the counts.
        for (bv::GameObject* o : {engine.find_path("/Shot"), engine.find_path("/Wall")})
            if (o) engine.destroy(*o);
        engine.step(kFrame);
        engine.trace().clear();
    }
}

TEST_F(Projectiles, HeavyProjectileSendsEverySoldierItsPoint) {
    // 80 and 81 sit on both sides of the limit, which is exclusive: 80 sends nothing, 81 sends one
    // message to each soldier. The soldiers stand 30 units off and have no colliders, so neither
    // contact nor blast reach explains the message.
    for (int damage : {80, 81}) {
        SCOPED_TRACE(damage);
        thing("SoldierA", "enemy_soldier", {30, 0, 0});
        thing("SoldierB", "enemy_soldier", {-30, 0, 0});
        drop_onto("Untagged", damage);
        run(0.5);
        EXPECT_EQ(sent("explode", "/SoldierA"), damage > 80 ? 1u : 0u);
        EXPECT_EQ(sent("explode", "/SoldierB"), damage > 80 ? 1u : 0u);
        for (const char* p : {"/SoldierA", "/SoldierB", "/Wall", "/Shot"})
            if (bv::GameObject* o = engine.find_path(p)) engine.destroy(*o);
        engine.step(kFrame);
        engine.trace().clear();
    }
}

TEST_F(Projectiles, DirectHitAndBlastOnProps) {
    // A direct hit hurts only what it touches.
    drop_onto("Untagged", 30);
    DamageManager& wall = engine.find_path("/Wall")->add_component<DamageManager>();
    // The crate is centred at x 3 and the wall ends at x 2, so the falling shot touches the wall
    // alone. The wall drops from 100 to 70 and the crate keeps its full 100 for the blast below.
    bv::GameObject& near = thing("Crate", "Untagged", {3, 0, 0});
    near.add_component<bv::BoxCollider>();
    DamageManager& crate = near.add_component<DamageManager>();
    run(0.5);
    EXPECT_EQ(wall.HP, 70);
    EXPECT_EQ(crate.HP, 100);

    // A blast hurts and pushes everything in reach.
    bv::GameObject& barrel = thing("Barrel", "Untagged", {0, 5, 8});
    barrel.add_component<bv::SphereCollider>();
    bv::RigidBody& body = barrel.add_component<bv::RigidBody>();
    // Without gravity the barrel has no motion of its own, and any velocity it shows comes from
    // the blast. It floats 3 units beyond the bomb along z, so a push away from the bomb is
    // positive z.
    body.set_use_gravity(false);
    bv::GameObject& bomb = thing("Bomb", "Bullet", {0, 5, 5});
    Damage& blast = bomb.add_component<Damage>();
    blast.Explosive = true;
    blast.ExplosionRadius = 10.0f;
    blast.set_damage_value(40);
    engine.step(kFrame);
    // The bomb has no collider or body and never touches anything, so it is set off by message.
    engine.send(bomb, "Active");
    engine.step(kFrame);
    engine.step(kFrame);
    // The crate lies at an offset of (3, -5, -5) from the bomb, about 7.7 units, inside the radius
    // of 10. It takes the full 40 despite that distance.
    EXPECT_EQ(crate.HP, 100 - 40) << "in reach";
    EXPECT_GT(body.velocity().z, 0.0f) << "pushed away from the blast";
    EXPECT_EQ(engine.find_path("/Bomb"), nullptr);
}

TEST_F(Projectiles, PropDiesOnceHoweverManyOfItsCollidersTheBlastReaches) {
    bv::GameObject& prop = thing("Truck", "Untagged", {0, 0, 0});
    // Three boxes on one object, all within the blast radius of 5, let a single blast find the
    // same prop three times.
    for (float x : {-1.0f, 0.0f, 1.0f}) prop.add_component<bv::BoxCollider>().set_center({x, 0.5f, 0.0f});
    DamageManager& hp = prop.add_component<DamageManager>();
    hp.HP = 10;
    wreck_ = engine.services().get<bv::Content>().load_template("enemy_blood");
    hp.Effect = bv::Asset<bv::Template>{wreck_, "enemy_blood"};
    bv::GameObject& bomb = thing("Bomb", "Bullet", {0, 1, 0});
    Damage& blast = bomb.add_component<Damage>();
    blast.Explosive = true;
    blast.ExplosionRadius = 5.0f;
    blast.set_damage_value(10);
    engine.step(kFrame);
    engine.send(bomb, "Active");
    // The first collider takes it to 0 and kills it; at exactly 0 the second still hits, the
    // third finds it below 0.
    EXPECT_EQ(hp.HP, -10);
    int wrecks = 0;
    // The effect template is loaded as "enemy_blood", but the object made from it is called
    // "Blood", and that name is counted. The count is taken before any further step, while the
    // truck's own removal is checked one step later.
    for (const auto& o : engine.objects()) wrecks += o->name() == "Blood" ? 1 : 0;
    EXPECT_EQ(wrecks, 1) << "one wreck";
    engine.step(kFrame);
    EXPECT_EQ(engine.find_path("/Truck"), nullptr);
}

TEST_F(Projectiles, MissileGoesOffHalfASecondBeforeItsLifetimeEnds) {
    for (bool armed : {true, false}) {
        SCOPED_TRACE(armed ? "with a warhead" : "without");
        // At height 50 with nothing around it the missile has nothing to hit, so its end can come
        // from the timer alone.
        bv::GameObject& m = thing("Missile", "Bullet", {0, 50, 0});
        m.add_component<bv::SphereCollider>();
        m.add_component<bv::RigidBody>().set_use_gravity(false);
        MoverMissile& mover = m.add_component<MoverMissile>();
        mover.Noise = bv::Vec3(0.0f);
        if (armed) m.add_component<Damage>();
        const double start = engine.time();
        double gone = -1.0;
        // The cap of 360 frames is 6 seconds, past both expected ends. If the missile never goes,
        // gone stays at -1 and the check fails instead of the loop hanging.
        for (int i = 0; i < 60 * 6 && gone < 0.0; ++i) {
            engine.step(kFrame);
            if (!engine.find_path("/Missile")) gone = engine.time() - start;
        }
        // With Damage attached the missile goes at 4.5 s, without it at the full 5 s. The
        // tolerance of 0.04 is a little over two frames.
        EXPECT_NEAR(gone, armed ? 4.5 : 5.0, 0.04);
    }
}

TEST_F(Projectiles, SeekerWaitsItsFramesThenLocksTheNearestTargetAhead) {
    thing("Far", "Enemy", {0, 0, 60});
    thing("Near", "Enemy", {0, 0, 30});
    // This one is the closest by plain distance, 10 units against 30, so locking "Near" shows that
    // direction counts before distance.
    thing("Behind", "Enemy", {0, 0, -10});
    thing("OutOfReach", "Enemy", {0, 0, 70});
    bv::GameObject& m = thing("Seeker", "Bullet", {0, 0, 0});
    MoverMissile& mover = m.add_component<MoverMissile>();
    mover.Seeker = true;
    // A long lifetime and no damping keep the mover's other timing out of the way while it waits.
    mover.LifeTime = 100.0f;
    mover.Damping = 0.0f;
    // 41 frames pass without a target and the 42nd locks one, about 0.7 s after launch.
    for (int frame = 1; frame <= 41; ++frame) {
        engine.step(kFrame);
        ASSERT_FALSE(mover.Target) << "frame " << frame;
    }
    engine.step(kFrame);
    ASSERT_TRUE(mover.Target);
    EXPECT_EQ(mover.Target->name(), "Near");
    EXPECT_TRUE(mover.locked);
}

TEST_F(Projectiles, DebrisSizes) {
    struct Case {
        bool random;
        int scale;
        int lo, hi;
    };
    // With the random flag off the size is Scale itself. With it on the upper end is exclusive: 5
    // gives 1 to 4, and 2 can give nothing but 1. Scale 1 would leave an empty range and still
    // yields 1.
    const Case cases[] = {{false, 20, 20, 20}, {true, 1, 1, 1}, {true, 2, 1, 1}, {true, 5, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("random " + std::to_string(c.random) + " scale " + std::to_string(c.scale));
        bv::GameObject& o = thing("Debris", "Untagged", {0, 0, 0});
        ExplosionObject& e = o.add_component<ExplosionObject>();
        e.RandomScale = c.random;
        e.Scale = c.scale;
        // Repeated draws make a value outside the bounds likely to show. They do not check that
        // every size in the range turns up.
        for (int i = 0; i < 40; ++i) {
            const int s = e.piece_size();
            EXPECT_GE(s, c.lo);
            EXPECT_LE(s, c.hi);
        }
        engine.destroy(o);
        engine.step(kFrame);
    }
}

TEST_F(Projectiles, DebrisFliesFromAroundTheBlastAndGoesAfterItsLifetime) {
    piece_ = engine.services().get<bv::Content>().load_template("enemy_blood");
    bv::GameObject& o = thing("Debris", "Untagged", {10, 0, 0});
    ExplosionObject& e = o.add_component<ExplosionObject>();
    e.Prefab = bv::Asset<bv::Template>{piece_, "enemy_blood"};
    e.Num = 12;
    e.Scale = 2;
    e.LifeTimeObject = 0.2f;
    engine.step(kFrame);
    int pieces = 0;
    for (const auto& p : engine.objects()) {
        if (p->name() != "Blood") continue;
        ++pieces;
        // Offsets are measured from the blast at x 10 after a single step, before the pieces have
        // travelled far. The height range reaches one unit further up than the sideways range.
        const bv::Vec3 off = p->transform().position() - bv::Vec3(10, 0, 0);
        EXPECT_GE(off.x, -1.0f);
        EXPECT_LE(off.x, 0.9f);
        EXPECT_GE(off.y, -1.0f);
        EXPECT_LE(off.y, 1.9f);
        EXPECT_EQ(p->transform().local_scale(), bv::Vec3(2.0f));
    }
    EXPECT_EQ(pieces, 12);
    // 15 more frames make 0.25 s, past the pieces' lifetime of 0.2 s.
    run(0.25);
    for (const auto& p : engine.objects()) EXPECT_NE(p->name(), "Blood");
}

TEST_F(Projectiles, FlashDimsBySecond) {
    bv::GameObject& o = thing("Flash", "Untagged", {0, 0, 0});
    bv::Light& light = o.add_component<bv::Light>();
    light.intensity = 3.0f;
    o.add_component<FlashLight>().LightMult = 2.0f;
    run(0.5);
    // Two units per second over half a second take 3 down to 2. One frame dims by about 0.033, so
    // the tolerance allows for being one frame off.
    EXPECT_NEAR(light.intensity, 2.0f, 0.05f);
}

}  // namespace
}  // namespace game
