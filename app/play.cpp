#include "app/play.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "backend/content_assets.h"
#include "backend/sdl/sdl_services.h"
#include "backend/sdl/sdl_window.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/platform.h"
#include "game/level/InGameGUI.h"
#include "render/gl_objects.h"
#include "render/renderer.h"

namespace bv {
namespace {

using Clock = std::chrono::steady_clock;

// Taken as early as the program gets, for the time to the first frame.
const Clock::time_point kProcessStart = Clock::now();

[[nodiscard]] double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

bool pause_for_focus_loss(Engine& engine) {
    GameObject* hud = engine.find_with_tag("ingamegui");
    if (!hud) return false;
    game::InGameGUI* gui = hud->get_component<game::InGameGUI>();
    if (!gui || !gui->enabled() || gui->Mode != game::InGameGUI::kModePlaying) return false;
    gui->paused_btn_pressed();
    return true;
}

int run_play(const PlayOptions& options) {
    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::open("Brenvale", &error);
    if (!window) {
        std::printf("no display: %s\n", error.c_str());
        std::fflush(stdout);
        return 3;
    }

    EngineOptions engine_options;
    engine_options.seed = options.run.seed;
    engine_options.screen_width = window->pixel_width();
    engine_options.screen_height = window->pixel_height();
    Engine engine(engine_options);
    prepare_run(engine, options.run);
    install_sdl_services(engine);

    std::unique_ptr<Renderer> renderer;
    try {
        renderer = std::make_unique<Renderer>(engine, content_renderer_options(engine));
    } catch (const RenderError& e) {
        std::printf("no display: %s\n", e.what());
        return 3;
    }
    renderer->attach();
    SceneManager::of(engine).load_scene_now(options.run.scene);

    Platform& device = platform(engine);
    Clock::time_point last = Clock::now();
    const Clock::time_point loop_start = last;
    std::int64_t frames = 0;
    double first_frame = 0.0;
    for (;;) {
        WindowEvents events = window->poll(engine.input());
        if (events.quit || device.quit_requested()) break;
        if (events.focus_lost && pause_for_focus_loss(engine)) log_info("window lost the focus: the level is paused");
        if (events.resized) engine.set_screen_size(window->pixel_width(), window->pixel_height());
        window->apply(device);

        const Clock::time_point now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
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
        if (options.max_frames > 0 && frames >= options.max_frames) break;
        // The game may ask for fewer frames than the display shows (battery, heat).
        if (const int fps = device.target_frame_rate(); fps > 0) {
            const Clock::time_point due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            std::this_thread::sleep_until(due);
        }
    }
    if (options.stats) {
        const double seconds = std::chrono::duration<double>(Clock::now() - loop_start).count();
        std::printf("brenvale: %lld frames in %.2f s (%.1f per second), first frame %.3f s after start, "
                    "peak resident memory %.1f MB, %s\n",
                    static_cast<long long>(frames), seconds, seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0,
                    first_frame, peak_resident_mb(), Renderer::gl_renderer_name().c_str());
    }
    renderer.reset();
    return 0;
}

}  // namespace bv
