// Switches scenes: right now between frames (the harness), at the end of this frame (game code),
// or in the background, where a worker thread parses and checks the file while the game goes on
// and the switch happens on the main thread at the end of a frame once allowed. Objects that
// survive scene changes stay. Each switch emits trace kind "scene" and tells the listeners.
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/description.h"
#include "engine/core/engine.h"

namespace bv {

class Content;

// A background scene load. Poll it from the main thread.
class SceneLoad {
public:
    explicit SceneLoad(std::string scene_name) : scene_name_(std::move(scene_name)) {}

    [[nodiscard]] const std::string& scene_name() const { return scene_name_; }
    // 0 to 0.9 while parsing and while held back; 1 once the scene has switched.
    [[nodiscard]] float progress() const { return progress_.load(); }
    // Until allowed the parsed scene waits at 0.9 and the current scene stays.
    void set_allow_activation(bool allow) { allow_.store(allow); }
    [[nodiscard]] bool allow_activation() const { return allow_.load(); }
    // Finished, either switched or failed.
    [[nodiscard]] bool done() const { return done_.load(); }
    [[nodiscard]] bool failed() const { return failed_.load(); }
    // Why it failed (set before failed() turns true).
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    friend class SceneManager;

    std::string scene_name_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> allow_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> cancelled_{false};  // the manager is going away
    std::string error_;
};

class SceneManager : public EngineSystem {
public:
    // The engine's scene manager, made and attached on first use.
    [[nodiscard]] static SceneManager& of(Engine& engine);

    explicit SceneManager(Engine& engine);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Between frames. A bad file throws ContentError and the current scene stays. Asked for
    // during a frame, it logs a warning and switches at the end of that frame like load_scene.
    void load_scene_now(std::string_view name);
    // At the end of this frame; a bad file is logged and the current scene stays.
    void load_scene(std::string_view name);
    [[nodiscard]] std::shared_ptr<SceneLoad> load_scene_async(std::string_view name);
    // The active scene again, from its file, at the end of this frame.
    void reload_active_scene();

    [[nodiscard]] int add_scene_loaded_listener(std::function<void(const std::string&)> listener);
    void remove_scene_loaded_listener(int id);

    // The active scene's "render" block ({} when it has none).
    [[nodiscard]] const Json& render_settings() const { return render_; }

    // Headless runs that must give the same trace every time: the end of each frame waits for
    // background parses to finish, so a switch never depends on thread timing.
    void set_wait_for_background_loads(bool on) { wait_for_background_ = on; }

    void end_of_frame() override;

private:
    struct Background {
        std::shared_ptr<SceneLoad> load;
        std::future<SceneDescription> parsing;
        std::optional<SceneDescription> parsed;
    };

    void activate(const SceneDescription& scene);
    void poll_background();

    Engine& engine_;
    std::optional<std::string> pending_;
    std::vector<Background> background_;
    std::map<int, std::function<void(const std::string&)>> listeners_;
    int next_listener_ = 1;
    Json render_ = Json::object();
    bool wait_for_background_ = false;
};

}  // namespace bv
