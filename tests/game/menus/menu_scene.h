// The shipped first-run and menu scenes run headless for scenario tests: a fresh engine on the
// game's content with a real SQLite store in a folder of its own, the process statics reset,
// release-build behaviour, the trace in memory, and input given as the harness gives it (presses, touches, sends).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game::test {

class MenuScene : public ::testing::Test {
protected:
    MenuScene();
    ~MenuScene() override;

    // A new engine on the same data folder: the next launch of the game.
    void relaunch();
    void load(std::string_view scene);
    void step(int frames = 1);
    // Steps until the active scene is `scene`, at most `max_frames`; the frames it took, or -1.
    int step_until_scene(std::string_view scene, int max_frames);

    // Harness actions, applied between frames as `brenvale run --input` applies them.
    void press(std::string_view path);
    void send(std::string_view target, std::string_view message, const bv::Json& arg = nullptr);
    void touch(std::string_view phase, float x, float y);

    [[nodiscard]] bv::GameObject& object(std::string_view path) const;
    [[nodiscard]] bool shown(std::string_view path) const;
    [[nodiscard]] std::string text(std::string_view path) const;

    // Keys of the trace's "setting" lines, in order.
    [[nodiscard]] std::vector<std::string> settings_written();
    // The "call" of every "ad" line, in order.
    [[nodiscard]] std::vector<std::string> ad_calls();

    bv::LogCapture logs;
    std::filesystem::path dir;
    // Release behaviour unless a test asks for the development one; put back afterwards.
    bool was_dev_build = bv::dev_build();
    std::unique_ptr<bv::Engine> engine;
};

}  // namespace game::test
