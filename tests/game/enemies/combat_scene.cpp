/*
 * Runs the level scene for the enemy tests and reads back what happened. A test calls load(), then
 * play() or take_first_shot(), and moves time on with step() or run_game_time(). Messages go out
 * through the engine and are found again in its trace, where the numbered soldier names tell the
 * receivers apart. The level number and time scale are process-wide, so both constructor and
 * destructor reset such state.
 */
#include "game/enemies/combat_scene.h"

#include <stdexcept>

#include "app/autoplayer.h"
#include "engine/content/scene_manager.h"
#include "engine/core/statics.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/text.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/player_damage_controller.h"
#include "game/level/GameManager.h"
#include "game/weapon/Gun.h"

namespace game::test {

CombatScene::CombatScene() {
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    // messages() reads the trace back from memory.
    engine.trace().keep_in_memory(true);
}

CombatScene::~CombatScene() {
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
}

void CombatScene::load(int level) {
    // The tutorial setting and the level number must be in place before the scene loads and its
    // objects read them.
    engine.settings().set_int("tutorial", 1);
    GameManager::level_no = level;
    bv::SceneManager::of(engine).load_scene_now("1");
    // Every soldier is made from one template under one name: numbered, the trace tells them apart.
    int n = 0;
    // Soldiers that appear later keep the name of their template.
    for (bv::GameObject* s : soldiers()) s->set_name("Soldier" + std::to_string(n++));
    step();
}

void CombatScene::play() {
    EXPECT_TRUE(bv::press_button(engine, object("/HUD/StartPanel/Box/Play")));
    step();
    // The level scene carries its tutorial manager: the start finds it and says nothing.
    EXPECT_EQ(log.count("tut_manager not found"), 0);
}

bool CombatScene::take_first_shot() {
    Autoplayer bot(engine);
    bot.start_delay_frames = 0;
    bool shot = false;
    // The callback sets a local variable by reference, which ends the loop after the frame in
    // which the shot settles.
    bot.on_shot = [&](const Autoplayer::Shot&) { shot = true; };
    for (int frame = 0; frame < 60 * 20 && !shot; ++frame) {
        bot.before_frame();
        engine.step(kFrame);
        bot.after_frame();
    }
    return shot;
}

void CombatScene::step(int frames) {
    for (int i = 0; i < frames; ++i) engine.step(kFrame);
}

void CombatScene::run_game_time(double seconds) {
    // The small allowance absorbs rounding in the summed frame times, which could otherwise cost
    // one extra frame.
    const double end = engine.time() + seconds - 1e-9;
    // The guard ends the loop if the game clock does not advance.
    for (int guard = 0; engine.time() < end && guard < 100000; ++guard) engine.step(kFrame);
}

void CombatScene::send(bv::GameObject& to, bv::MessageId name, const bv::Arg& arg) { engine.send(to, name, arg); }

bv::GameObject& CombatScene::object(std::string_view path) const {
    bv::GameObject* o = engine.find_path(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
}

std::string CombatScene::text(std::string_view path) const {
    const bv::Text* t = object(path).get_component<bv::Text>();
    if (!t) throw std::runtime_error("no text at " + std::string(path));
    return t->text;
}

// A dead soldier carries another tag and drops out of this list.
std::vector<bv::GameObject*> CombatScene::soldiers() const { return engine.find_all_with_tag("enemy_soldier"); }

enemy_controller& CombatScene::soldier_of(bv::GameObject& o) {
    enemy_controller* c = o.get_component<enemy_controller>();
    if (!c) throw std::runtime_error("no soldier at " + o.path());
    return *c;
}

player_damage_controller& CombatScene::health() const {
    player_damage_controller* h = object("/Player").get_component<player_damage_controller>();
    if (!h) throw std::runtime_error("the player has no health");
    return *h;
}

std::vector<bv::Json> CombatScene::messages(std::string_view name, std::string_view to) {
    std::vector<bv::Json> out;
    // Missing fields count as empty strings, and an empty receiver matches every line.
    for (bv::Json& line : engine.trace().of_kind("message"))
        if (line.value("name", "") == name && (to.empty() || line.value("to", "") == to))
            out.push_back(std::move(line));
    return out;
}

}  // namespace game::test
