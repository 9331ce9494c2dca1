// One frame of the heaviest wave, headless: level 10 of scene "1" with its standing soldiers
// and a full wave of five more, every one alarmed and firing, the player's gun held on the fire
// key with its rounds in flight, rockets leaving every 0.2 s and going off among the soldiers,
// the HUD, the rifle rig and the physics world. Logic and physics only, no drawing. The counter
// "percent_of_frame" is the frame's cost in per cent of a 60 Hz frame (16.7 ms); the library
// prints it with a time unit after it ("0.0285s" reads 0.0285 %).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/types.h"
#include "bench/game_main.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/world/ui/button.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_spawner.h"
#include "game/enemies/player_damage_controller.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/weapon/WeaponLauncher.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kHeaviestLevel = 10;
constexpr int kToughness = 1000000;

benchmark::Counter percent_of_frame(const benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * (kFrame / 100.0),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

int count_named(const bv::Engine& e, std::string_view name) {
    int n = 0;
    for (const auto& o : e.objects())
        if (o->name() == name && !o->destroy_requested()) ++n;
    return n;
}

void BM_HeaviestWaveFrame(benchmark::State& state) {
    bv::set_log_echo(false);
    bv::reset_process_statics();
    bv::Engine engine;
    engine.settings().set_int("tutorial", 1);
    game::GameManager::level_no = kHeaviestLevel;
    bv::SceneManager::of(engine).load_scene_now("1");
    engine.step(kFrame);
    bv::GameObject* play = engine.find_path("/HUD/StartPanel/Box/Play");
    if (!play || !bv::press_button(engine, *play)) state.SkipWithError("no play button");

    // The wave: released at once, the largest the level allows.
    game::enemy_spawner* waves = engine.find_object_of_type<game::enemy_spawner>();
    if (!waves) state.SkipWithError("the level has no wave spawner");
    waves->min_enemies = 100;
    waves->counter = game::enemy_spawner::kFirstCheckFrame;
    waves->can_gen_enemies = true;
    waves->number_to_generate = waves->max_of_wave - 1;
    for (int i = 0; i < 10; ++i) engine.step(kFrame);
    waves->max_waves = waves->current_wave;  // no more after this one

    std::vector<game::enemy_controller*> soldiers;
    for (bv::GameObject* s : engine.find_all_with_tag("enemy_soldier")) {
        engine.send(*s, "start_shooting");
        soldiers.push_back(s->get_component<game::enemy_controller>());
    }
    if (soldiers.size() < 10) state.SkipWithError("the wave did not come");
    const auto tough = [&] {
        for (game::enemy_controller* c : soldiers) c->health_value = kToughness;
    };
    tough();

    const std::string holder = "/Player/Rig/MainCamera/Launchers/";
    game::WeaponLauncher* gun = engine.find_path(holder + "Gun")->get_component<game::WeaponLauncher>();
    game::WeaponLauncher* rockets = engine.find_path(holder + "Rocket")->get_component<game::WeaponLauncher>();
    gun->InfinityAmmo = true;
    rockets->InfinityAmmo = true;
    rockets->FireRate = 0.1f;
    rockets->rockets_remaining = kToughness;
    game::InGameGUI* hud = engine.find_path("/HUD")->get_component<game::InGameGUI>();
    game::player_damage_controller* health =
        engine.find_path("/Player")->get_component<game::player_damage_controller>();
    health->overall_damage = -1.0e6f;
    engine.send(*engine.find_path("/HUD"), "add_time", 1.0e6f);
    engine.input().key_down("f");
    for (int i = 0; i < 180; ++i) {
        rockets->Shoot();
        engine.step(kFrame);
    }

    int frame = 0;
    int rounds = 0;
    int in_flight_rockets = 0;
    for (auto _ : state) {
        // The level must go on: nobody dies and the clock never runs out.
        if (++frame % 600 == 0) {
            health->overall_damage = -1.0e6f;
            tough();
        }
        rockets->Shoot();
        engine.step(kFrame);
        if (frame == 300) {
            rounds = count_named(engine, "PlayerRound");
            in_flight_rockets = count_named(engine, "PlayerRocket");
        }
    }
    if (hud->Mode != game::InGameGUI::kModePlaying) state.SkipWithError("the level stopped running");
    state.counters["soldiers"] = static_cast<double>(engine.find_all_with_tag("enemy_soldier").size());
    state.counters["enemy_bullets"] = static_cast<double>(engine.find_all_with_tag("enemy_bullet").size());
    state.counters["rounds_in_flight"] = rounds;
    state.counters["rockets_in_flight"] = in_flight_rockets;
    state.counters["percent_of_frame"] = percent_of_frame(state);
    bv::reset_process_statics();
}
BENCHMARK(BM_HeaviestWaveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BV_GAME_BENCHMARK_MAIN()
