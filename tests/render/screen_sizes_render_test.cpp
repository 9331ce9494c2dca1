// Level 1 of the shipped content rendered offscreen on windows from 800 x 480 to 2560 x 1080 and
// of 4:3, 16:10, 16:9 and 21:9 shape: the start panel, the HUD and the scope, checked by their
// pixels. The UI keeps its proportions and stays on screen, the 3D view fills the window and
// the scope is a circle as high as the window with nothing of the scene beyond it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/harness.h"
#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "engine/world/ui/ui_rect.h"
#include "game/level/GameManager.h"
#include "game/weapon/Gun.h"
#include "render/gl_objects.h"
#include "render/renderer.h"
#include "support/offscreen_gl_suite.h"

namespace bv {
namespace {

struct Screen {
    int width;
    int height;
};

constexpr Screen kScreens[] = {{800, 480}, {1280, 800}, {1920, 1080}, {2560, 1080}, {1024, 768}};

struct Rgb {
    int r, g, b;
};

[[nodiscard]] bool is_whiteish(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }
[[nodiscard]] bool is_black(Rgb p) { return p.r + p.g + p.b < 30; }

class ScreenSizes : public test::OffscreenGlSuite<> {
protected:
    void TearDown() override {
        engine_.reset();
        reset_process_statics();
        Engine::set_time_scale(1.0f);
    }

    void open_level_one(Screen s) {
        engine_.reset();
        reset_process_statics();
        Engine::set_time_scale(1.0f);
        EngineOptions o;
        o.screen_width = s.width;
        o.screen_height = s.height;
        engine_ = std::make_unique<Engine>(o);
        engine_->settings().set_int("tutorial", 1);
        // Offline, so no house banner stands over the bottom of the view.
        engine_->settings().set_string("network", "not_reachable");
        game::GameManager::level_no = 1;
        SceneManager::of(*engine_).load_scene_now("1");
        steps(10);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine_->step(1.0 / 60.0);
    }
    void act(Json action) {
        action["t"] = 0.0;
        for (const InputAction& a : parse_input(Json::array({action}), "screen sizes test"))
            apply_input_action(*engine_, a);
    }
    void render() {
        OffscreenTarget target(engine_->screen_width(), engine_->screen_height());
        target.bind();
        Renderer renderer(*engine_, content_renderer_options(*engine_));
        renderer.draw_frame();
        img_ = renderer.capture();
    }

    [[nodiscard]] Rgb pixel(int x, int y_from_bottom) const {
        const std::uint8_t* p = img_.at(x, img_.height - 1 - y_from_bottom);
        return Rgb{p[0], p[1], p[2]};
    }
    [[nodiscard]] ScreenRect rect_of(const std::string& path) const {
        const GameObject* o = engine_->find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return ui_screen_rect(*o);
    }
    [[nodiscard]] ScreenRect screen() const {
        return ScreenRect{0.0f, 0.0f, static_cast<float>(img_.width), static_cast<float>(img_.height)};
    }
    // Pixels of the whole picture for which `pred` holds and `keep` says the place counts.
    template <class P, class K>
    [[nodiscard]] int count_where(P pred, K keep) const {
        int n = 0;
        for (int y = 0; y < img_.height; ++y)
            for (int x = 0; x < img_.width; ++x)
                if (keep(x, y) && pred(pixel(x, y))) ++n;
        return n;
    }
    template <class P>
    [[nodiscard]] int count_in(const ScreenRect& r, P pred) const {
        return count_where(pred, [&](int x, int y) { return r.contains({x + 0.5f, y + 0.5f}); });
    }

    // Starts the level from its start panel, which finds the scene's tutorial manager.
    void press_play() {
        act({{"press", "/HUD/StartPanel/Box/Play"}});
        EXPECT_EQ(log_.count("tut_manager not found"), 0);
    }

    LogCapture log_;
    std::unique_ptr<Engine> engine_;
    RgbaImage img_;
};

[[nodiscard]] std::string name_of(Screen s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

[[nodiscard]] bool inside(const ScreenRect& outer, const ScreenRect& inner, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

TEST_F(ScreenSizes, StartPanelKeepsItsProportionsAndItsTextInsideItsBox) {
    for (const Screen s : kScreens) {
        SCOPED_TRACE(name_of(s));
        open_level_one(s);
        render();
        const ScreenRect box = rect_of("/HUD/StartPanel/Box");
        EXPECT_TRUE(inside(screen(), box)) << "the whole panel is on screen";
        // The reference area (1280 x 800) fits the window, so the box keeps its 640 x 580 shape at
        // the scale of the window's tighter side.
        const float scale = std::min(s.width / 1280.0f, s.height / 800.0f);
        EXPECT_NEAR(box.width, 640.0f * scale, 0.5f);
        EXPECT_NEAR(box.height, 580.0f * scale, 0.5f);
        EXPECT_NEAR(box.center().x, s.width / 2.0f, 0.5f);
        EXPECT_NEAR(box.center().y, s.height / 2.0f, 0.5f);
        for (const char* part : {"Title", "LevelText", "Subtitle", "RequireText", "Hint", "Play"}) {
            SCOPED_TRACE(part);
            EXPECT_TRUE(inside(box, rect_of(std::string("/HUD/StartPanel/Box/") + part)));
        }
        // Text is drawn where it belongs and white text nowhere outside the box: the dim layer
        // over the scene leaves nothing that bright.
        EXPECT_GT(count_in(rect_of("/HUD/StartPanel/Box/Title"), is_whiteish), 30);
        EXPECT_GT(count_in(rect_of("/HUD/StartPanel/Box/Play"), is_whiteish), 20);
        EXPECT_GT(count_in(rect_of("/HUD/StartPanel/Box/RequireText"), [](Rgb p) { return p.r > 200 && p.b < 120; }), 5)
            << "the gold goal value";
        EXPECT_EQ(count_where(is_whiteish, [&](int x, int y) { return !box.contains({x + 0.5f, y + 0.5f}); }), 0);
    }
}

TEST_F(ScreenSizes, HudKeepsItsCornersAndTheViewFillsTheWindow) {
    for (const Screen s : kScreens) {
        SCOPED_TRACE(name_of(s));
        open_level_one(s);
        press_play();
        steps(60);
        render();
        const float scale = std::min(s.width / 1280.0f, s.height / 800.0f);
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);

        // Corners stay in their corners, at the window's scale.
        const ScreenRect bar = rect_of("/HUD/Ingame/TopBar");
        EXPECT_NEAR(bar.x, 0.0f, 0.5f);
        EXPECT_NEAR(bar.width, w, 0.5f);
        EXPECT_NEAR(bar.y + bar.height, h, 0.5f);
        EXPECT_NEAR(bar.height, 80.0f * scale, 0.5f);
        const ScreenRect pause = rect_of("/HUD/Ingame/TopBar/Pause");
        EXPECT_NEAR(w - (pause.x + pause.width), 14.0f * scale, 0.5f);
        EXPECT_NEAR(pause.width, 64.0f * scale, 0.5f);
        const ScreenRect score = rect_of("/HUD/Ingame/TopBar/ScoreBox");
        EXPECT_NEAR(score.x, 16.0f * scale, 0.5f);
        const ScreenRect medic = rect_of("/HUD/Ingame/MedicBtn");
        EXPECT_NEAR(w - (medic.x + medic.width), 24.0f * scale, 0.5f);
        EXPECT_NEAR(medic.y, 78.0f * scale, 0.5f);
        // The boxes of the top bar never run into each other ("1001:50" at 800 x 480).
        const char* boxes[] = {"ScoreBox", "BulletsBox", "BonusBox", "TimeBox", "HealthBox", "ArmourBox", "Pause"};
        for (std::size_t i = 0; i + 1 < std::size(boxes); ++i) {
            const ScreenRect a = rect_of(std::string("/HUD/Ingame/TopBar/") + boxes[i]);
            const ScreenRect b = rect_of(std::string("/HUD/Ingame/TopBar/") + boxes[i + 1]);
            EXPECT_LE(a.x + a.width, b.x + 0.5f) << boxes[i] << " runs into " << boxes[i + 1];
        }
        EXPECT_GT(count_in(rect_of("/HUD/Ingame/TopBar/TimeBox/TimeText"), is_whiteish), 20);
        EXPECT_GT(count_in(pause, [](Rgb p) { return p.r > 80 && std::abs(p.r - p.b) < 40; }),
                  static_cast<int>(pause.width * pause.height) / 2)
            << "the grey pause button";

        // The 3D view reaches every edge of the window: no black bars, no unused border.
        const Camera* cam = main_camera(*engine_);
        ASSERT_NE(cam, nullptr);
        EXPECT_FLOAT_EQ(cam->aspect(), w / h);
        int black_edge = 0;
        for (int y = static_cast<int>(0.1f * h); y < static_cast<int>(0.85f * h); y += 7) {
            black_edge += is_black(pixel(0, y)) ? 1 : 0;
            black_edge += is_black(pixel(s.width - 1, y)) ? 1 : 0;
        }
        for (int x = 0; x < s.width / 2; x += 7) black_edge += is_black(pixel(x, 0)) ? 1 : 0;
        EXPECT_EQ(black_edge, 0);
    }
}

TEST_F(ScreenSizes, ScopeIsACircleAsHighAsTheWindowWithNothingOfTheSceneBeyondIt) {
    for (const Screen s : kScreens) {
        SCOPED_TRACE(name_of(s));
        open_level_one(s);
        press_play();
        steps(90);
        act({{"touch", "down"}, {"finger", 0}, {"x", s.width / 2}, {"y", s.height / 2}});
        for (int i = 0; i < 120 && !game::Gun::Zooming; ++i) steps(1);
        ASSERT_TRUE(game::Gun::Zooming);
        steps(20);
        render();

        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        const float radius = 0.5f * std::min(w, h);
        const Vec2 centre{0.5f * w, 0.5f * h};
        const ScreenRect sight = rect_of("/HUD/ZoomPanel/Scope/Sight");
        EXPECT_NEAR(sight.center().x, centre.x, 0.5f);
        EXPECT_NEAR(sight.center().y, centre.y, 0.5f);
        EXPECT_NEAR(sight.width, 2.0f * radius, 0.5f);
        EXPECT_NEAR(sight.height, 2.0f * radius, 0.5f);

        // The circle touches the bottom edge at the middle (beside the sight's vertical post) and
        // leaves black a little further along it.
        const int post_gap = static_cast<int>(0.04f * radius);
        EXPECT_FALSE(is_black(pixel(static_cast<int>(centre.x) + post_gap, 2)));
        EXPECT_TRUE(is_black(pixel(static_cast<int>(centre.x + 0.5f * radius), 2)));
        // Along the diagonals: scene just inside the circle, black just outside it.
        for (const Vec2 d : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
            const Vec2 dir = glm::normalize(d);
            const Vec2 in = centre + dir * (0.9f * radius);
            const Vec2 out = centre + dir * (1.04f * radius);
            EXPECT_FALSE(is_black(pixel(static_cast<int>(in.x), static_cast<int>(in.y))));
            if (out.y < h - 0.12f * h)  // the top bar draws over the top
                EXPECT_TRUE(is_black(pixel(static_cast<int>(out.x), static_cast<int>(out.y))));
        }

        // Outside the circle nothing of the scene shows: only the HUD's own widgets are drawn there.
        std::vector<ScreenRect> widgets;
        for (const char* path : {"/HUD/Ingame/TopBar", "/HUD/Ingame/ZoomSlider", "/HUD/Ingame/AirStrikeBtn",
                                 "/HUD/Ingame/MedicBtn", "/HUD/Ingame/AimHint", "/HUD/Ingame/ClipPanel",
                                 "/HUD/ZoomPanel/TimeBar", "/HUD/ZoomPanel/Scope/TimeBarBack", "/HUD/Launcher/fire_btn",
                                 "/HUD/Launcher/SwitchBtn", "/HUD/Launcher/Rockets"}) {
            ScreenRect r = rect_of(path);
            // Captions and badges reach a little past their owners' boxes.
            const float pad = 40.0f * std::min(w / 1280.0f, h / 800.0f);
            widgets.push_back(ScreenRect{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad});
        }
        const int scene_outside = count_where([](Rgb p) { return !is_black(p); },
                                              [&](int x, int y) {
                                                  const Vec2 p{x + 0.5f, y + 0.5f};
                                                  // The sight's picture is filtered over about a texel at the circle's edge.
                                                  if (glm::length(p - centre) <= radius * 1.006f + 1.0f) return false;
                                                  for (const ScreenRect& r : widgets)
                                                      if (r.contains(p)) return false;
                                                  return true;
                                              });
        EXPECT_EQ(scene_outside, 0);
    }
}

}  // namespace
}  // namespace bv
