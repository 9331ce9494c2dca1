/*
 * Gives level tests one engine to drive and read. The constructor prepares the process-wide state
 * and the content root, load brings in a scene, and step and run_for advance it by fixed frames.
 * The other helpers look objects up by path or filter the in-memory trace. Path lookups go through
 * object, so a mistyped path throws instead of handing back null.
 */
#include "game/level/level_scene.h"

#include <filesystem>

#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/statics.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/text.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"

namespace game::test {

LevelScene::LevelScene() {
    // Statics outlive a single engine, so they are reset here as well as in the destructor; a test
    // then depends on nothing left by the one before.
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    engine.trace().keep_in_memory(true);
    engine.services().get<bv::Content>().add_root(std::filesystem::path(BV_SOURCE_DIR) / "tests" / "content");
}

LevelScene::~LevelScene() {
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
}

void LevelScene::load(int level, std::string_view scene) {
    // Set before the load, so code that runs while the scene comes up already sees this level.
    GameManager::level_no = level;
    bv::SceneManager::of(engine).load_scene_now(scene);
}

void LevelScene::step(int frames) {
    for (int i = 0; i < frames; ++i) engine.step(kFrame);
}

void LevelScene::run_for(double seconds) {
    // The tiny margin absorbs rounding in the summed frame times; without it a sum a hair short of
    // the end would cost one extra frame.
    const double end = engine.unscaled_time() + seconds - 1e-9;
    while (engine.unscaled_time() < end) engine.step(kFrame);
}

void LevelScene::start_playing() {
    press("/Canvas/StartPanel/Play");
    step();
}

bv::GameObject& LevelScene::object(std::string_view path) const {
    bv::GameObject* o = engine.find_path(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
}

bool LevelScene::shown(std::string_view path) const { return object(path).active_in_hierarchy(); }

std::string LevelScene::text(std::string_view path) const {
    const bv::Text* t = object(path).get_component<bv::Text>();
    if (!t) throw std::runtime_error("no text at " + std::string(path));
    return t->text;
}

// A refused press is recorded as a failure but the test carries on, whereas a missing object
// throws.
void LevelScene::press(std::string_view path) { EXPECT_TRUE(bv::press_button(engine, object(path))) << path; }

InGameGUI& LevelScene::hud() const { return *object("/HUD").get_component<InGameGUI>(); }
GameManager& LevelScene::manager() const { return *object("/HUD").get_component<GameManager>(); }

std::vector<bv::Json> LevelScene::messages(std::string_view name) {
    std::vector<bv::Json> out;
    // A line without a name reads as empty, so it matches no real name.
    for (bv::Json& line : engine.trace().of_kind("message"))
        if (line.value("name", "") == name) out.push_back(std::move(line));
    return out;
}

std::vector<bv::Json> LevelScene::ad_calls(std::string_view call) {
    std::vector<bv::Json> out;
    for (bv::Json& line : engine.trace().of_kind("ad"))
        if (line.value("call", "") == call) out.push_back(std::move(line));
    return out;
}

}  // namespace game::test
