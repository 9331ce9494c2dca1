// Frames per second of the renderer through Mesa's software rasteriser at 1280 x 800, offscreen:
// one engine frame plus its drawing, finished (glFinish) so llvmpipe's work is counted.
// The scene and its content root come from the environment, so the same program measures the
// test scene and the level:
//   BV_BENCH_SCENE    scene name (default render_basic)
//   BV_BENCH_CONTENT  extra content root (default tests/content; "none" for the game's only)
//   BV_BENCH_LEVEL    level number written before the scene loads
//   BV_BENCH_INPUT    a harness input file played during the warm-up (e.g. press and aim)
//   BV_BENCH_WARMUP   warm-up frames before measuring (default 60)
//   BV_BENCH_SET      settings written first, "key=value" as run's --set, several apart by spaces
// bench/level1_aim.json is such an input (with BV_BENCH_SET="tutorial=1", the tutorial seen): PLAY on the start panel, then a finger held down, so
// that the measured frames look through the raised scope.
// cpu_ms_per_frame is the CPU time of every thread of the process per frame (the rasteriser's
// threads do most of the work), where the time columns count the game's thread alone.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/harness.h"
#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "render/gl_objects.h"
#include "render/renderer.h"

namespace bv {
namespace {

[[nodiscard]] std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

void BM_RenderFrame(benchmark::State& state) {
    register_all_types();
    std::string error;
    std::unique_ptr<OffscreenGl> gl = OffscreenGl::open(&error);
    if (!gl) {
        state.SkipWithError(("no OpenGL context: " + error).c_str());
        return;
    }
    HarnessOptions options;
    options.scene = env_or("BV_BENCH_SCENE", "render_basic");
    options.memory_settings = true;
    const std::string content = env_or("BV_BENCH_CONTENT", std::string(BV_SOURCE_DIR) + "/tests/content");
    if (content != "none") options.content_roots.emplace_back(content);
    if (const char* level = std::getenv("BV_BENCH_LEVEL")) options.level = std::atoi(level);
    const int warmup = std::atoi(env_or("BV_BENCH_WARMUP", "60").c_str());
    std::istringstream sets(env_or("BV_BENCH_SET", ""));
    for (std::string assignment; sets >> assignment;)
        options.settings.push_back(parse_setting_assignment(assignment, false));

    EngineOptions engine_options;
    engine_options.screen_width = 1280;
    engine_options.screen_height = 800;
    Engine engine(engine_options);
    set_log_echo(false);
    prepare_run(engine, options);
    SceneManager::of(engine).set_wait_for_background_loads(true);
    SceneManager::of(engine).load_scene_now(options.scene);
    std::vector<InputAction> actions;
    if (const char* input = std::getenv("BV_BENCH_INPUT")) actions = load_input_file(input);

    gl->make_current();
    OffscreenTarget target(1280, 800);
    target.bind();
    Renderer renderer(engine, content_renderer_options(engine));
    renderer.attach();
    std::size_t next = 0;
    for (int k = 1; k <= warmup; ++k) {
        while (next < actions.size() && actions[next].t <= k / 60.0 + 1e-9) apply_input_action(engine, actions[next++]);
        engine.step(1.0 / 60.0);
    }
    glFinish();
    const auto process_cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double cpu_start = process_cpu();
    for (auto _ : state) {
        engine.step(1.0 / 60.0);
        glFinish();
    }
    const double cpu_seconds = process_cpu() - cpu_start;
    const FrameStats& s = renderer.last_frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = s.meshes;
    state.counters["cpu_ms_per_frame"] =
        state.iterations() > 0 ? cpu_seconds * 1e3 / static_cast<double>(state.iterations()) : 0.0;
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["state_changes"] = s.state_changes;
    state.counters["state_combinations"] = s.state_combinations;
    state.SetLabel(options.scene + " on " + Renderer::gl_renderer_name());
    renderer.detach();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
