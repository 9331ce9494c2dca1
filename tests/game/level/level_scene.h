// A headless level for scenario tests: a fresh engine with the test content, the process statics
// reset, the trace kept in memory, and helpers to load a scene, step frames at 1/60 s, press
// buttons and read what the level sent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace bv {
class Text;
}

namespace game {

class InGameGUI;
class GameManager;
class game_starter;
class time_controller;

namespace test {

inline constexpr double kFrame = 1.0 / 60.0;

class LevelScene : public ::testing::Test {
protected:
    LevelScene();
    ~LevelScene() override;

    // Writes the shared level number, as level selection does, and loads the scene now.
    void load(int level, std::string_view scene = "level_test");
    void step(int frames = 1);
    // Steps whole frames until at least `seconds` of real time have passed.
    void run_for(double seconds);
    // Presses the start panel's play button and lets one frame pass.
    void start_playing();

    [[nodiscard]] bv::GameObject& object(std::string_view path) const;
    [[nodiscard]] bool shown(std::string_view path) const;
    [[nodiscard]] std::string text(std::string_view path) const;
    void press(std::string_view path);

    [[nodiscard]] InGameGUI& hud() const;
    [[nodiscard]] GameManager& manager() const;

    // Trace lines of kind "message" with this name, in order.
    [[nodiscard]] std::vector<bv::Json> messages(std::string_view name);
    // Trace lines of kind "ad" with this call.
    [[nodiscard]] std::vector<bv::Json> ad_calls(std::string_view call);

    bv::Engine engine;
};

}  // namespace test
}  // namespace game
