#include "engine/content/scene_manager.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "engine/world/scene/render_settings.h"

namespace bv {
namespace {

// The highest progress a load reports while its parse still runs.
constexpr float kBelowParsed = 0.89f;

// The locator makes services without arguments; the manager needs its engine, so it lives in a
// slot that of() fills.
struct SceneManagerSlot {
    std::unique_ptr<SceneManager> manager;
    static std::unique_ptr<SceneManagerSlot> make_default() { return std::make_unique<SceneManagerSlot>(); }
};

}  // namespace

SceneManager& SceneManager::of(Engine& engine) {
    SceneManagerSlot& slot = engine.services().get<SceneManagerSlot>();
    if (!slot.manager) slot.manager = std::make_unique<SceneManager>(engine);
    return *slot.manager;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) { engine_.add_system(this); }

SceneManager::~SceneManager() {
    for (Background& b : background_) b.load->cancelled_.store(true);
    // Each future from std::async waits for its worker as it goes.
    background_.clear();
    engine_.remove_system(this);
}

void SceneManager::load_scene_now(std::string_view name) {
    if (engine_.in_frame()) {
        // Replacing every object while the frame still walks them would pull the world out from
        // under the caller: the switch waits for the end of this frame instead.
        log_warning("load_scene_now(\"" + std::string(name) + "\") during a frame: the scene switches at its end");
        load_scene(name);
        return;
    }
    SceneDescription scene = engine_.services().get<Content>().read_scene(name);
    activate(scene);
}

void SceneManager::load_scene(std::string_view name) { pending_ = std::string(name); }

void SceneManager::reload_active_scene() {
    if (engine_.scene_name().empty()) {
        log_error("reload of the active scene asked for, but no scene has been loaded");
        return;
    }
    pending_ = engine_.scene_name();
}

std::shared_ptr<SceneLoad> SceneManager::load_scene_async(std::string_view name) {
    auto load = std::make_shared<SceneLoad>(std::string(name));
    // The worker shares the content service, so it outlives a replaced or torn-down locator.
    std::shared_ptr<Content> content = engine_.services().get<Content>().shared_from_this();
    auto parse = [content, load]() {
        SceneDescription scene = content->read_scene(load->scene_name(), [&load](float share) {
            if (load->cancelled_.load()) throw ContentError("scene load cancelled");
            // 0.9 itself means "parsed"; only the main thread says so, once it holds the result.
            load->progress_.store(std::min(share, kBelowParsed));
        });
        return scene;
    };
    Background b;
    b.load = load;
    try {
        b.parsing = std::async(std::launch::async, parse);
    } catch (const std::system_error&) {
        // No thread to be had: parse at the end of the frame instead of not at all.
        b.parsing = std::async(std::launch::deferred, parse);
    }
    background_.push_back(std::move(b));
    return load;
}

int SceneManager::add_scene_loaded_listener(std::function<void(const std::string&)> listener) {
    int id = next_listener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void SceneManager::remove_scene_loaded_listener(int id) { listeners_.erase(id); }

void SceneManager::activate(const SceneDescription& scene) {
    engine_.destroy_scene_objects();
    // Named before the new objects wake, so their awake() already sees the scene they are in.
    engine_.set_scene_name(scene.name);
    render_ = scene.render;
    bv::render_settings(engine_) = scene_render_settings(engine_.services().get<Content>(), scene);
    engine_.trace().emit("scene", {{"name", scene.name}});
    instantiate_scene(engine_, scene);

    std::vector<int> ids;
    for (const auto& [id, listener] : listeners_) ids.push_back(id);
    for (int id : ids) {
        // A listener may remove others (or itself) while we go.
        auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        std::function<void(const std::string&)> listener = it->second;
        listener(scene.name);
    }
}

void SceneManager::poll_background() {
    for (std::size_t i = 0; i < background_.size();) {
        Background& b = background_[i];
        if (!b.parsed) {
            bool ready =
                wait_for_background_ || b.parsing.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
            if (!ready) {
                ++i;
                continue;
            }
            try {
                b.parsed = b.parsing.get();
                b.load->progress_.store(0.9f);
            } catch (const std::exception& e) {
                std::shared_ptr<SceneLoad> load = b.load;
                background_.erase(background_.begin() + static_cast<std::ptrdiff_t>(i));
                load->error_ = e.what();
                load->failed_.store(true);
                load->done_.store(true);
                log_error("background load of scene '" + load->scene_name() + "' failed: " + load->error_);
                continue;
            }
        }
        if (!b.load->allow_activation()) {
            ++i;
            continue;
        }
        // Out of the list first: listeners may start new loads while the switch runs.
        Background ready = std::move(b);
        background_.erase(background_.begin() + static_cast<std::ptrdiff_t>(i));
        try {
            activate(*ready.parsed);
            ready.load->progress_.store(1.0f);
        } catch (const ContentError& e) {
            ready.load->error_ = e.what();
            ready.load->failed_.store(true);
            log_error("scene '" + ready.load->scene_name() + "' could not be switched to: " + ready.load->error_);
        }
        ready.load->done_.store(true);
    }
}

void SceneManager::end_of_frame() {
    poll_background();
    if (pending_) {
        std::string name = std::move(*pending_);
        pending_.reset();
        try {
            load_scene_now(name);
        } catch (const ContentError& e) {
            log_error("scene '" + name + "' not loaded: " + e.what());
        }
    }
}

}  // namespace bv
