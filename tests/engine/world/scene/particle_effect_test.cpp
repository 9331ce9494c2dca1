// Particle effects: play and stop by message, and a set duration in game time ends the effect.
#include "engine/world/scene/particle_effect.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace bv {
namespace {

TEST(ParticleEffect, PlaysAndStopsByMessage) {
    Engine engine;
    GameObject& o = engine.create_object("Sparks");
    ParticleEffect& fx = o.add_component<ParticleEffect>();
    EXPECT_FALSE(fx.is_playing());
    engine.send(o, "play");
    EXPECT_TRUE(fx.is_playing());
    engine.step(0.25);
    engine.step(0.25);
    EXPECT_TRUE(fx.is_playing()) << "without a duration it plays until stopped";
    EXPECT_NEAR(fx.elapsed(), 0.5f, 1e-6f);
    engine.send(o, "stop");
    EXPECT_FALSE(fx.is_playing());
}

TEST(ParticleEffect, StopsByItselfAfterItsDurationOfGameTime) {
    Engine engine;
    ParticleEffect& fx = engine.create_object("Flash").add_component<ParticleEffect>();
    fx.duration = 0.25f;
    fx.play();
    engine.step(0.2);
    EXPECT_TRUE(fx.is_playing());
    engine.step(0.1);
    EXPECT_FALSE(fx.is_playing());

    // Played again, it runs its full duration once more; paused game time does not count.
    fx.play();
    EXPECT_FLOAT_EQ(fx.elapsed(), 0.0f);
    Engine::set_time_scale(0.0f);
    engine.step(1.0);
    Engine::set_time_scale(1.0f);
    EXPECT_TRUE(fx.is_playing());
}

}  // namespace
}  // namespace bv
