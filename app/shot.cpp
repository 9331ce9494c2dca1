#include "app/shot.h"

#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/core/engine.h"
#include "render/gl_objects.h"
#include "render/renderer.h"

namespace bv {

HarnessResult run_shot(const ShotOptions& options) {
    if (options.out_file.empty()) throw HarnessError("no picture file given (--out FILE.png)");
    // Asked first, so that a machine that cannot render says so before a long run.
    std::string error;
    std::unique_ptr<OffscreenGl> gl = OffscreenGl::open(&error);
    if (!gl) throw ShotError("no OpenGL context: " + error);

    return run_harness(options.run, [&](Engine& engine) {
        gl->make_current();
        try {
            OffscreenTarget target(engine.screen_width(), engine.screen_height());
            target.bind();
            Renderer renderer(engine, content_renderer_options(engine));
            renderer.draw_frame();
            RgbaImage frame = renderer.capture();
            if (!write_png(options.out_file, frame, &error)) throw ShotError(error);
        } catch (const RenderError& e) {
            throw ShotError(e.what());
        }
    });
}

}  // namespace bv
