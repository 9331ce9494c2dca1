// The shipped level scene "1" with its soldiers, headless: load a level, press play, take the
// first shot with the autoplayer's touches, send messages by name and read the trace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/message.h"

namespace game {

class enemy_controller;
class player_damage_controller;

namespace test {

class CombatScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    CombatScene();
    ~CombatScene() override;

    // Loads level `level` of scene "1" (the tutorial already done), numbers its soldiers
    // ("/Soldier0", ...) and lets one frame pass.
    void load(int level);
    // Presses the start panel's play button and lets one frame pass.
    void play();
    // From the start panel: presses play, touches the aim area, aims at a board and lifts, as
    // the autoplayer does: one shot. False when no shot settled within 20 seconds.
    bool take_first_shot();
    void step(int frames = 1);
    // Steps whole frames until `seconds` of game time have passed.
    void run_game_time(double seconds);

    void send(bv::GameObject& to, bv::MessageId name, const bv::Arg& arg = {});
    [[nodiscard]] bv::GameObject& object(std::string_view path) const;
    [[nodiscard]] std::string text(std::string_view path) const;
    [[nodiscard]] std::vector<bv::GameObject*> soldiers() const;
    [[nodiscard]] static enemy_controller& soldier_of(bv::GameObject& o);
    [[nodiscard]] player_damage_controller& health() const;
    // Trace lines of kind "message" with this name, optionally only those to `to` (an object path).
    [[nodiscard]] std::vector<bv::Json> messages(std::string_view name, std::string_view to = {});

    // Before the engine, so that everything the level logs is caught for the tests to check.
    bv::LogCapture log;
    bv::Engine engine;
};

}  // namespace test
}  // namespace game
