/*
 * Runs the game in real time. run_play opens the window, builds the engine at the window's pixel
 * size, prepares the run, attaches a renderer and loads the scene, in that order. Each pass of its
 * loop then polls events into the engine's input, steps the engine by the measured time, swaps the
 * picture in and may sleep to hold a lower frame rate. With statistics on, the loop also collects
 * frame times, which frame_time_stats condenses after the last frame.
 */
#include "app/play.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "backend/content_assets.h"
#include "backend/sdl/sdl_services.h"
#include "backend/sdl/sdl_window.h"
#include "backend/sdl/window_state.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/platform.h"
#include "game/level/InGameGUI.h"
#include "render/gl_objects.h"
#include "render/png_io.h"
#include "render/renderer.h"

namespace bv {
namespace {

using Clock = std::chrono::steady_clock;

// Taken as early as the program gets, for the time to the first frame.
const Clock::time_point kProcessStart = Clock::now();

// The kernel reports a high-water mark for the whole process, so loading counts too and the figure
// never falls. 204800 kilobytes come back as 200.0.
[[nodiscard]] double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The game's icon from its content; a missing or unreadable one leaves the system's.
void show_icon(Engine& engine, SdlWindow& window) {
    const std::filesystem::path file = engine.services().get<Content>().find_file("icons/brenvale.png");
    // Serves as the reason when no file was found, because read_png does not run then and cannot
    // replace it.
    std::string error = "not in the content";
    std::optional<RgbaImage> icon;
    if (!file.empty()) icon = read_png(file, &error);
    if (!icon || !window.set_icon(*icon)) log_warning("the window has no icon: " + (icon ? "refused" : error));
}

}  // namespace

// The vector is taken by value so that sorting leaves the caller's order alone. With no samples
// every figure stays 0, and the early return keeps back() and the ranks off an empty vector.
FrameTimeStats frame_time_stats(std::vector<double> frame_times) {
    FrameTimeStats s;
    s.frames = frame_times.size();
    if (frame_times.empty()) return s;
    std::sort(frame_times.begin(), frame_times.end());
    const auto rank = [&](double p) {
        // With 10 samples, p50 gives rank 5 and index 4, while p95 gives ceil(9.5) = 10 and index
        // 9, the longest. The result is always a measured time, never an interpolated one.
        const double n = std::ceil(p / 100.0 * static_cast<double>(frame_times.size()));
        const std::size_t i = n < 1.0 ? 0 : static_cast<std::size_t>(n) - 1;
        return frame_times[std::min(i, frame_times.size() - 1)];
    };
    s.p50 = rank(50.0);
    s.p95 = rank(95.0);
    s.p99 = rank(99.0);
    s.longest = frame_times.back();
    return s;
}

bool pause_for_focus_loss(Engine& engine) {
    GameObject* hud = engine.find_with_tag("ingamegui");
    if (!hud) return false;
    game::InGameGUI* gui = hud->get_component<game::InGameGUI>();
    // A disabled HUD or any mode but playing returns false without pressing the button.
    if (!gui || !gui->enabled() || gui->Mode != game::InGameGUI::kModePlaying) return false;
    gui->paused_btn_pressed();
    return true;
}

int run_play(const PlayOptions& options) {
    // The window's size and state live beside the settings store; a store in memory keeps none.
    std::optional<std::filesystem::path> window_file;
    if (!options.run.memory_settings)
        window_file = window_state_file(options.run.data_dir ? *options.run.data_dir : default_data_dir());
    WindowStart start;
    start.width = options.window_width;
    start.height = options.window_height;
    if (window_file) start.remembered = load_window_state(*window_file);

    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::open("Brenvale", start, &error);
    if (!window) {
        std::printf("no display: %s\n", error.c_str());
        std::fflush(stdout);
        return 3;
    }

    EngineOptions engine_options;
    engine_options.seed = options.run.seed;
    // The window's real pixel size is used here, not the screen size in options.run.
    engine_options.screen_width = window->pixel_width();
    engine_options.screen_height = window->pixel_height();
    Engine engine(engine_options);
    // Has to come before the scene loads below, so that the settings and the level are in place by
    // then.
    prepare_run(engine, options.run);
    install_sdl_services(engine);
    show_icon(engine, *window);

    std::unique_ptr<Renderer> renderer;
    // A window can open and the renderer still fail. RenderError then ends in the same message and
    // status 3 as a missing display; other exceptions pass through.
    try {
        RendererOptions renderer_options = content_renderer_options(engine);
        // Linked programs are kept beside the settings, so a second start skips the shader
        // compiler; a store in memory keeps none of them either.
        if (window_file) renderer_options.program_cache = window_file->parent_path() / "programs";
        renderer = std::make_unique<Renderer>(engine, std::move(renderer_options));
    } catch (const RenderError& e) {
        std::printf("no display: %s\n", e.what());
        return 3;
    }
    renderer->attach();
    SceneManager::of(engine).load_scene_now(options.run.scene);

    Platform& device = platform(engine);
    // The clock starts after the scene has loaded, so loading time does not end up in the first
    // step's dt.
    Clock::time_point last = Clock::now();
    const Clock::time_point loop_start = last;
    std::int64_t frames = 0;
    double first_frame = 0.0;
    std::vector<double> frame_times;
    // Room is reserved up front so the vector need not grow inside the timed loop until that room
    // is used up.
    if (options.stats)
        frame_times.reserve(options.max_frames > 0 ? static_cast<std::size_t>(options.max_frames) : 4096);
    for (;;) {
        // Events come first so the step below sees this frame's input. A quit leaves the loop
        // before another frame is stepped or counted.
        WindowEvents events = window->poll(engine.input());
        if (events.quit || device.quit_requested()) break;
        if (events.focus_lost && pause_for_focus_loss(engine)) log_info("window lost the focus: the level is paused");
        if (events.resized) engine.set_screen_size(window->pixel_width(), window->pixel_height());
        window->apply(device);

        const Clock::time_point now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // The previous frame, from its start to this one's.
        if (options.stats && frames > 0) frame_times.push_back(dt);
        engine.step(dt);  // step 8 draws the frame
        window->swap();
        ++frames;
        if (frames == 1) {
            first_frame = std::chrono::duration<double>(Clock::now() - kProcessStart).count();
            if (options.stats) {
                std::printf("brenvale: first frame %.3f s after start\n", first_frame);
                std::fflush(stdout);
            }
        }
        // Tested before the sleep, so the last frame does not wait for its due time.
        if (options.max_frames > 0 && frames >= options.max_frames) break;
        // The game may ask for fewer frames than the display shows (battery, heat).
        if (const int fps = device.target_frame_rate(); fps > 0) {
            // The due time counts from the start of the frame, so work already done is part of the
            // period: at 30 frames per second, 12 ms of work leaves about 21 ms of sleep. A frame
            // that overran finds its due time past and goes on at once.
            const Clock::time_point due =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(due);
        }
    }
    if (options.stats) {
        const Clock::time_point end = Clock::now();
        // The loop records a frame only when the next one starts, so the last one is closed here.
        // N frames give N samples: N - 1 from the loop and this one.
        if (frames > 0) frame_times.push_back(std::chrono::duration<double>(end - last).count());
        const double seconds = std::chrono::duration<double>(end - loop_start).count();
        const FrameTimeStats f = frame_time_stats(std::move(frame_times));
        std::printf(
            "brenvale: %lld frames in %.2f s (%.1f per second) at %d x %d pixels\n"
            "brenvale: frame time p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, longest %.2f ms\n"
            "brenvale: first frame %.3f s after start, peak resident memory %.1f MB, %s\n",
            static_cast<long long>(frames), seconds, seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0,
            window->pixel_width(), window->pixel_height(), f.p50 * 1e3, f.p95 * 1e3, f.p99 * 1e3, f.longest * 1e3,
            first_frame, peak_resident_mb(), Renderer::gl_renderer_name().c_str());
    }
    if (window_file) {
        // The error_code form does not throw. A failed save becomes a warning, and the exit status
        // stays 0.
        std::error_code ec;
        std::filesystem::create_directories(window_file->parent_path(), ec);
        if (!save_window_state(*window_file, window->state(), &error))
            log_warning("the window's size is not remembered: " + error);
    }
    // Releases the renderer while the window and the engine it was built with still exist.
    renderer.reset();
    return 0;
}

}  // namespace bv
