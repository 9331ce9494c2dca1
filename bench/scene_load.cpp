// What opening a level costs, headless: reading and checking scene "1" (the work of the
// background loader), switching to it with level 1 or an enemy level chosen (read, check, build
// the scene and the level's environment and enemies), and one frame of the level once its play
// button is pressed. Each switch starts from a content service of its own, as a fresh process
// does; BM_SwitchToLevelWarm keeps one, as a second level in the same run does.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/types.h"
#include "bench/game_main.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/world/ui/button.h"
#include "game/level/GameManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void fresh_content(bv::Engine& engine) { engine.services().set(bv::Content::make_default()); }

void BM_ReadSceneOne(benchmark::State& state) {
    bv::set_log_echo(false);
    for (auto _ : state) {
        std::unique_ptr<bv::Content> content = bv::Content::make_default();
        bv::SceneDescription scene = content->read_scene("1");
        benchmark::DoNotOptimize(scene.objects.data());
    }
}
BENCHMARK(BM_ReadSceneOne)->Unit(benchmark::kMillisecond);

void BM_SwitchToLevel(benchmark::State& state) {
    bv::set_log_echo(false);
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        bv::reset_process_statics();
        auto engine = std::make_unique<bv::Engine>();
        engine->settings().set_int("tutorial", 1);
        fresh_content(*engine);
        game::GameManager::level_no = level;
        state.ResumeTiming();
        bv::SceneManager::of(*engine).load_scene_now("1");
        engine->step(kFrame);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    bv::reset_process_statics();
}
BENCHMARK(BM_SwitchToLevel)->Arg(1)->Arg(11)->Arg(45)->Unit(benchmark::kMillisecond);

void BM_SwitchToLevelWarm(benchmark::State& state) {
    bv::set_log_echo(false);
    bv::reset_process_statics();
    bv::Engine engine;
    engine.settings().set_int("tutorial", 1);
    game::GameManager::level_no = 1;
    bv::SceneManager::of(engine).load_scene_now("1");
    for (auto _ : state) {
        game::GameManager::level_no = 1;
        bv::SceneManager::of(engine).load_scene_now("1");
        engine.step(kFrame);
    }
    bv::reset_process_statics();
}
BENCHMARK(BM_SwitchToLevelWarm)->Unit(benchmark::kMillisecond);

// One frame of a level in play, the player aiming at nothing: logic and physics, no drawing.
void BM_LevelFrame(benchmark::State& state) {
    bv::set_log_echo(false);
    bv::reset_process_statics();
    bv::Engine engine;
    engine.settings().set_int("tutorial", 1);
    game::GameManager::level_no = static_cast<int>(state.range(0));
    bv::SceneManager::of(engine).load_scene_now("1");
    engine.step(kFrame);
    bv::GameObject* play = engine.find_path("/HUD/StartPanel/Box/Play");
    if (!play || !bv::press_button(engine, *play)) state.SkipWithError("no play button");
    engine.step(kFrame);
    int frames = 0;
    for (auto _ : state) {
        engine.step(kFrame);
        // Long before the level's clock runs out, start it again.
        if (++frames % 1200 == 0) {
            state.PauseTiming();
            bv::SceneManager::of(engine).load_scene_now("1");
            engine.step(kFrame);
            play = engine.find_path("/HUD/StartPanel/Box/Play");
            if (!play || !bv::press_button(engine, *play)) state.SkipWithError("no play button");
            engine.step(kFrame);
            state.ResumeTiming();
        }
    }
    bv::reset_process_statics();
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(11)->Unit(benchmark::kMicrosecond);

}  // namespace

BV_GAME_BENCHMARK_MAIN()
