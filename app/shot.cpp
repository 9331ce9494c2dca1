/*
 * Turns the end state of a harness run into a PNG. run_shot opens the offscreen context first,
 * then gives run_harness a hook that calls write() on the same engine after the last frame.
 */
#include "app/shot.h"

#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/core/engine.h"
#include "render/gl_objects.h"
#include "render/renderer.h"

namespace bv {

std::unique_ptr<OffscreenShooter> OffscreenShooter::open(std::string* error) {
    std::unique_ptr<OffscreenGl> gl = OffscreenGl::open(error);
    if (!gl) return nullptr;
    std::unique_ptr<OffscreenShooter> shooter(new OffscreenShooter());
    shooter->gl_ = std::move(gl);
    return shooter;
}

// Defaulted here because the header only declares OffscreenGl, and unique_ptr needs the complete
// type to delete it.
OffscreenShooter::~OffscreenShooter() = default;

void OffscreenShooter::write(Engine& engine, const std::string& file) {
    gl_->make_current();
    std::string error;
    try {
        OffscreenTarget target(engine.screen_width(), engine.screen_height());
        // Bound before anything is drawn, so the frame lands in this target.
        target.bind();
        Renderer renderer(engine, content_renderer_options(engine));
        renderer.draw_frame();
        RgbaImage frame = renderer.capture();
        if (!write_png(file, frame, &error)) throw ShotError(error);
    } catch (const RenderError& e) {
        throw ShotError(e.what());
    }
}

HarnessResult run_shot(const ShotOptions& options) {
    if (options.out_file.empty()) throw HarnessError("no picture file given (--out FILE.png)");
    std::string error;
    std::unique_ptr<OffscreenShooter> shooter = OffscreenShooter::open(&error);
    if (!shooter) throw ShotError("no OpenGL context: " + error);

    HarnessHooks hooks;
    // Capturing by reference works because run_harness returns before shooter and options go out
    // of scope.
    hooks.after_frames = [&](Engine& engine) { shooter->write(engine, options.out_file); };
    return run_harness(options.run, hooks);
}

}  // namespace bv
