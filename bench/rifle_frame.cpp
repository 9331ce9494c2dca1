// One frame of the aiming rig in the headless engine: the range scene (player rig with look,
// input relay, rifle holder and two rifles, rig controller; HUD, boards, cover) with the scope up
// and the finger dragging, so the touch look, the rifle's fire-cycle frame, its aim ray and the
// rig controller all run every frame. The counter "percent_of_frame" is the frame's cost in per
// cent of a 60 Hz frame (16.7 ms); the benchmark library prints it with a time unit after it
// ("0.0285s" reads 0.0285 %).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/types.h"
#include "bench/game_main.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/level/GameManager.h"
#include "game/weapon/MouseLook.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Range {
    bv::Engine engine;

    Range() {
        bv::reset_process_statics();
        engine.services().get<bv::Content>().add_root(std::filesystem::path(BV_SOURCE_DIR) / "tests" / "content");
        engine.settings().set_int("tutorial", 1);
        game::GameManager::level_no = 1;  // with wobble, as in a level
        bv::SceneManager::of(engine).load_scene_now("rifle_range");
        for (int i = 0; i < 60; ++i) engine.step(kFrame);
    }
};

// Seconds per iteration over (1/60 s ÷ 100), through the library's rate counter.
benchmark::Counter percent_of_frame(const benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * (kFrame / 100.0),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AimingRigFrame(benchmark::State& state) {
    bv::set_log_echo(false);
    Range range;
    bv::Engine& e = range.engine;
    e.input().touch_down(0, {640.0f, 400.0f});
    const game::MouseLook* look = e.find_path("/Player")->get_component<game::MouseLook>();
    for (int i = 0; i < 60 && !look->zoom; ++i) e.step(kFrame);
    if (!look->zoom) state.SkipWithError("the scope never came up");
    float x = 640.0f;
    int frame = 0;
    for (auto _ : state) {
        // A small drag back and forth keeps the view turning without reaching the yaw limits.
        x += (frame++ / 30) % 2 == 0 ? 1.0f : -1.0f;
        e.input().touch_move(0, {x, 400.0f});
        e.step(kFrame);
    }
    state.counters["percent_of_frame"] = percent_of_frame(state);
    bv::reset_process_statics();
}
BENCHMARK(BM_AimingRigFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleRigFrame(benchmark::State& state) {
    bv::set_log_echo(false);
    Range range;
    for (auto _ : state) range.engine.step(kFrame);
    state.counters["percent_of_frame"] = percent_of_frame(state);
    bv::reset_process_statics();
}
BENCHMARK(BM_IdleRigFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BV_GAME_BENCHMARK_MAIN()
