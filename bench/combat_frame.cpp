// One frame of the heaviest shipped level under fire, headless: level 10 of scene "1" with every
// soldier alarmed and firing, their bullets in flight, the player's health taking the hits, the
// HUD, the rifle rig and the physics world. Logic and physics only, no drawing. The counter
// "percent_of_frame" is the frame's cost in per cent of a 60 Hz frame (16.7 ms); the library
// prints it with a time unit after it ("0.0285s" reads 0.0285 %).
#include <benchmark/benchmark.h>

#include <string>

#include "app/types.h"
#include "bench/game_main.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/world/ui/button.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/player_damage_controller.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kHeaviestLevel = 10;

benchmark::Counter percent_of_frame(const benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * (kFrame / 100.0),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LevelUnderFireFrame(benchmark::State& state) {
    bv::set_log_echo(false);
    bv::reset_process_statics();
    bv::Engine engine;
    engine.settings().set_int("tutorial", 1);
    game::GameManager::level_no = kHeaviestLevel;
    bv::SceneManager::of(engine).load_scene_now("1");
    engine.step(kFrame);
    bv::GameObject* play = engine.find_path("/HUD/StartPanel/Box/Play");
    if (!play || !bv::press_button(engine, *play)) state.SkipWithError("no play button");
    const std::vector<bv::GameObject*> soldiers = engine.find_all_with_tag("enemy_soldier");
    if (soldiers.empty()) state.SkipWithError("no soldiers in the level");
    for (bv::GameObject* s : soldiers) engine.send(*s, "start_shooting");
    game::InGameGUI* hud = engine.find_path("/HUD")->get_component<game::InGameGUI>();
    game::player_damage_controller* health =
        engine.find_path("/Player")->get_component<game::player_damage_controller>();
    health->overall_damage = -1.0e6f;
    engine.send(*engine.find_path("/HUD"), "add_time", 1.0e6f);
    for (int i = 0; i < 120; ++i) engine.step(kFrame);

    int frame = 0;
    for (auto _ : state) {
        // The level must go on: the player never dies and the clock never runs out.
        if (++frame % 600 == 0) health->overall_damage = -1.0e6f;
        engine.step(kFrame);
    }
    int firing = 0;
    for (bv::GameObject* s : engine.find_all_with_tag("enemy_soldier"))
        firing += s->get_component<game::enemy_controller>()->bullet_count > 0 ? 1 : 0;
    if (firing != static_cast<int>(soldiers.size()) || hud->Mode != game::InGameGUI::kModePlaying)
        state.SkipWithError(("not every soldier kept firing in a running level: " + std::to_string(firing) + " of " +
                             std::to_string(soldiers.size()) + ", mode " + std::to_string(hud->Mode))
                                .c_str());
    state.counters["soldiers"] = static_cast<double>(soldiers.size());
    state.counters["bullets_in_flight"] = static_cast<double>(engine.find_all_with_tag("enemy_bullet").size());
    state.counters["percent_of_frame"] = percent_of_frame(state);
    bv::reset_process_statics();
}
BENCHMARK(BM_LevelUnderFireFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BV_GAME_BENCHMARK_MAIN()
