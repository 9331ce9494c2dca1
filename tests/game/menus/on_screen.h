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

namespace game::test {

template <class Scene>
class OnScreen : public Scene {
protected:
    static void SetUpTestSuite() {
        bv::register_all_types();
        gl_ = bv::OffscreenGl::open(&gl_error_).release();
    }
    static void TearDownTestSuite() {
        delete gl_;
        gl_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(gl_, nullptr) << "no OpenGL context through SDL's offscreen driver and Mesa: " << gl_error_;
        gl_->make_current();
    }

    [[nodiscard]] bv::RgbaImage draw() {
        bv::Engine& e = *this->engine;
        bv::OffscreenTarget target(e.screen_width(), e.screen_height());
        target.bind();
        bv::Renderer renderer(e, bv::content_renderer_options(e));
        renderer.draw_frame();
        return renderer.capture();
    }

    static inline bv::OffscreenGl* gl_ = nullptr;
    static inline std::string gl_error_;
};

}  // namespace game::test
