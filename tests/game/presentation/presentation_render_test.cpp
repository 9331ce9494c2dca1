// What the player sees of the presentation behaviours in the shipped level, rendered through
// Mesa: the pause panel's box half-way through its grow-in covers only its shrunken rectangle,
// and a dusk level darkens as its atmosphere zone fades the sky and the fog.
#include <memory>

#include <gtest/gtest.h>

#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/ui_rect.h"
#include "game/level/GameManager.h"
#include "game/presentation/AtmoXfade.h"
#include "game/presentation/popup_scaling.h"
#include "render/gl_objects.h"
#include "render/renderer.h"
#include "support/offscreen_gl_suite.h"

namespace game {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const bv::RgbaImage& img, int x, int y_from_bottom) {
    const std::uint8_t* p = img.at(x, img.height - 1 - y_from_bottom);
    return Rgb{p[0], p[1], p[2]};
}

// The panels' own colour (0.08, 0.11, 0.16) nearly opaque over whatever is behind.
bool is_panel(Rgb p) { return std::abs(p.r - 20) <= 10 && std::abs(p.g - 28) <= 10 && std::abs(p.b - 41) <= 10; }

template <class P>
int count_in(const bv::RgbaImage& img, const bv::ScreenRect& r, P pred) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (pred(pixel(img, x, y))) ++n;
    return n;
}

double mean_brightness(const bv::RgbaImage& img) {
    double sum = 0.0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            const Rgb p = pixel(img, x, y);
            sum += p.r + p.g + p.b;
        }
    return sum / ((img.height / 4) * (img.width / 4) * 3.0);
}

class presentation_render : public bv::test::OffscreenGlSuite<> {
protected:
    void TearDown() override {
        engine_.reset();
        bv::reset_process_statics();
        bv::Engine::set_time_scale(1.0f);
    }
    void open_level(int level) {
        bv::reset_process_statics();
        bv::Engine::set_time_scale(1.0f);
        bv::EngineOptions o;
        o.screen_width = 1280;
        o.screen_height = 800;
        engine_ = std::make_unique<bv::Engine>(o);
        engine_->settings().set_int("tutorial", 1);
        GameManager::level_no = level;
        bv::SceneManager::of(*engine_).load_scene_now("1");
        frames(10);
        ASSERT_TRUE(bv::press_button(*engine_, object("/HUD/StartPanel/Box/Play")));
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->step(1.0 / 60.0);
    }
    bv::GameObject& object(const char* path) {
        bv::GameObject* o = engine_->find_path(path);
        if (!o) throw std::runtime_error(std::string("no object at ") + path);
        return *o;
    }
    bv::RgbaImage render() {
        bv::OffscreenTarget target(engine_->screen_width(), engine_->screen_height());
        target.bind();
        bv::Renderer renderer(*engine_, bv::content_renderer_options(*engine_));
        renderer.draw_frame();
        return renderer.capture();
    }

    std::unique_ptr<bv::Engine> engine_;
};

TEST_F(presentation_render, PausePanelHalfWayThroughItsGrowIn) {
    open_level(1);
    bv::GameObject& box = object("/HUD/PausePanel/Box");
    const bv::ScreenRect full = bv::ui_screen_rect(box);
    // Paused as the pause button does: the grow-in then advances 0.03 a frame.
    bv::Engine::set_time_scale(0.0f);
    object("/HUD/PausePanel").set_active(true);
    frames(1);  // the box's first frame starts the grow-in
    popup_scaling& pop = *box.get_component<popup_scaling>();
    while (pop.incrementStep < 0.5f) frames(1);
    const float s = box.transform().local_scale().x;
    ASSERT_GT(s, 0.6f);
    ASSERT_LT(s, 0.97f) << "half-way means still short of full size";

    bv::RgbaImage img = render();
    const bv::ScreenRect now = bv::ui_screen_rect(box);
    EXPECT_NEAR(now.width, full.width * s, 1.0f);
    const bv::ScreenRect inner{now.x + 4, now.y + 4, now.width - 8, now.height - 8};
    EXPECT_GT(count_in(img, inner, is_panel), static_cast<int>(inner.width * inner.height) * 6 / 10);
    // The band between the grown and the full-size box: the dimmed level, not the panel.
    const bv::ScreenRect left_band{full.x + 2, full.y + full.height / 2 - 20, now.x - full.x - 4, 40};
    ASSERT_GT(left_band.width, 4.0f);
    EXPECT_LT(count_in(img, left_band, is_panel), static_cast<int>(left_band.width * left_band.height) / 4);

    frames(30);
    EXPECT_NEAR(box.transform().local_scale().x, 1.0f, 0.01f);
    img = render();
    EXPECT_GT(count_in(img, left_band, is_panel), static_cast<int>(left_band.width * left_band.height) * 6 / 10)
        << "grown to full size";
}

TEST_F(presentation_render, DuskLevelDarkensInItsAtmosphereZone) {
    open_level(4);
    AtmoXfade* zone = engine_->find_object_of_type<AtmoXfade>();
    ASSERT_NE(zone, nullptr) << "level 4 carries a dusk zone";
    EXPECT_EQ(zone->fadeState, FadeState::FadeDark) << "the player stands in it from the start";
    const double before = mean_brightness(render());
    zone->fadeTime = 2.0f;  // the content's 25 s, shortened to keep the test quick
    frames(60 * 3);
    const double after = mean_brightness(render());
    EXPECT_LT(after, before * 0.8) << "before " << before << ", after " << after;
    EXPECT_LE(zone->curIntensity, zone->minLightIntensity + 1e-4f);
}

}  // namespace
}  // namespace game
