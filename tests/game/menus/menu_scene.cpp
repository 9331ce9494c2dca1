/*
 * Runs one engine at a time through the game's scenes. The constructor prepares an empty folder
 * and calls relaunch(), which builds the engine and attaches the settings store kept in that
 * folder. Tests then load a scene, advance it with step(), and act through press(), send() and
 * touch(), which all go through apply() between frames. Results are read from live objects or from
 * the engine's in-memory trace, which starts afresh with each relaunch.
 */
#include "game/menus/menu_scene.h"

#include <unistd.h>

#include "app/harness.h"
#include "engine/content/scene_manager.h"
#include "engine/core/statics.h"
#include "engine/core/trace.h"
#include "engine/services/settings_store.h"
#include "engine/world/ui/text.h"

namespace game::test {

namespace fs = std::filesystem;

MenuScene::MenuScene() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised test names contain slashes, which would otherwise make nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    dir = fs::temp_directory_path() / ("bv_menu_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    bv::set_dev_build(false);
    relaunch();
}

MenuScene::~MenuScene() {
    // The engine goes first because it holds the settings store in the folder deleted below; the
    // error_code overload keeps a failed delete from throwing out of the destructor.
    engine.reset();
    bv::set_dev_build(was_dev_build);
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void MenuScene::relaunch() {
    // The old engine is destroyed before the next is built, so two never share the store. The
    // folder is left alone, which is how settings survive a relaunch.
    engine.reset();
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    engine = std::make_unique<bv::Engine>();
    engine->trace().keep_in_memory(true);
    engine->services().set<bv::SettingsStore>(bv::open_sqlite_settings(bv::settings_file(dir)));
    bv::SceneManager::of(*engine).set_wait_for_background_loads(true);
}

void MenuScene::load(std::string_view scene) { bv::SceneManager::of(*engine).load_scene_now(scene); }

void MenuScene::step(int frames) {
    for (int i = 0; i < frames; ++i) engine->step(1.0 / 60.0);
}

int MenuScene::step_until_scene(std::string_view scene, int max_frames) {
    // Steps before it checks, so success is at least 1 even when the scene was already active.
    for (int i = 1; i <= max_frames; ++i) {
        step();
        if (engine->scene_name() == scene) return i;
    }
    return -1;
}

namespace {

void apply(bv::Engine& engine, bv::Json action) {
    // The action is applied at once and no frame runs here, so effects that need an update appear
    // only after step().
    action["t"] = 0.0;
    const std::vector<bv::InputAction> actions = bv::parse_input(bv::Json::array({action}), "test");
    bv::apply_input_action(engine, actions.front());
}

}  // namespace

void MenuScene::press(std::string_view path) { apply(*engine, {{"press", std::string(path)}}); }

void MenuScene::send(std::string_view target, std::string_view message, const bv::Json& arg) {
    bv::Json action = {{"send", std::string(target)}, {"message", std::string(message)}};
    if (!arg.is_null()) action["arg"] = arg;
    apply(*engine, action);
}

void MenuScene::touch(std::string_view phase, float x, float y) {
    apply(*engine, {{"touch", std::string(phase)}, {"finger", 0}, {"x", x}, {"y", y}});
}

bv::GameObject& MenuScene::object(std::string_view path) const {
    bv::GameObject* o = engine->find_path(path);
    // Throwing puts the missing path in the test's failure message.
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
}

bool MenuScene::shown(std::string_view path) const { return object(path).active_in_hierarchy(); }

std::string MenuScene::text(std::string_view path) const {
    const bv::Text* t = object(path).get_component<bv::Text>();
    if (!t) throw std::runtime_error("no text at " + std::string(path));
    return t->text;
}

std::vector<std::string> MenuScene::settings_written() {
    std::vector<std::string> out;
    for (const bv::Json& line : engine->trace().of_kind("setting")) out.push_back(line.value("key", ""));
    return out;
}

std::vector<std::string> MenuScene::ad_calls() {
    std::vector<std::string> out;
    for (const bv::Json& line : engine->trace().of_kind("ad")) out.push_back(line.value("call", ""));
    return out;
}

}  // namespace game::test
