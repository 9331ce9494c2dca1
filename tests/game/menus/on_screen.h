// A scene fixture drawn through SDL's offscreen driver and Mesa: one OpenGL context for the
// whole suite, made current before each test; draw() renders the scene as it stands.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "render/gl_objects.h"
#include "render/renderer.h"
#include "support/offscreen_gl_suite.h"

namespace game::test {

template <class Scene>
class OnScreen : public bv::test::OffscreenGlSuite<Scene> {
protected:
    [[nodiscard]] bv::RgbaImage draw() {
        bv::Engine& e = *this->engine;
        bv::OffscreenTarget target(e.screen_width(), e.screen_height());
        target.bind();
        bv::Renderer renderer(e, bv::content_renderer_options(e));
        renderer.draw_frame();
        return renderer.capture();
    }
};

}  // namespace game::test
