// The canvas scaler's factor on screens of every shape, and the layout it gives: a canvas in UI
// units, widgets scaled with it and corner widgets held in their corners; the aspect fitter that
// keeps a square the largest one the screen holds.
#include "engine/world/ui/canvas_scaler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/world/ui/aspect_ratio_fitter.h"
#include "engine/world/ui/canvas.h"
#include "engine/world/ui/ui_rect.h"

namespace bv {
namespace {

void expect_rect(const ScreenRect& got, const ScreenRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST(CanvasScaler, FactorFollowsTheMatchBetweenWidthAndHeight) {
    struct Case {
        const char* what;
        ScreenMatchMode mode;
        float match;
        Vec2 screen;
        float factor;
    };
    using M = ScreenMatchMode;
    const Case cases[] = {
        {"reference size", M::match_width_or_height, 0.5f, {1280, 800}, 1.0f},
        {"width decides", M::match_width_or_height, 0.0f, {2560, 800}, 2.0f},
        {"height decides", M::match_width_or_height, 1.0f, {2560, 800}, 1.0f},
        // Half way in log space: twice as wide and half as high scales by 1.
        {"between, opposite ratios", M::match_width_or_height, 0.5f, {2560, 400}, 1.0f},
        {"between", M::match_width_or_height, 0.5f, {2560, 1600}, 2.0f},
        {"a match beyond 1 is held at 1", M::match_width_or_height, 7.0f, {2560, 800}, 1.0f},
        {"expand, wide window: height", M::expand, 0.0f, {2560, 1080}, 1.35f},
        {"expand, 4:3 window: width", M::expand, 0.0f, {1024, 768}, 0.8f},
        {"expand, small phone", M::expand, 0.0f, {800, 480}, 0.6f},
        {"expand, 4K", M::expand, 0.0f, {3840, 2160}, 2.7f},
        {"shrink takes the larger ratio", M::shrink, 0.0f, {2560, 1080}, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanvasScaler s;
        s.screen_match_mode = c.mode;
        s.match_width_or_height = c.match;
        EXPECT_NEAR(s.scale_factor(c.screen), c.factor, 1e-5f);
    }
    // Bad content lays out unscaled instead of vanishing or turning to NaN.
    CanvasScaler bad;
    for (const Vec2 ref : {Vec2{0, 800}, Vec2{1280, -1}, Vec2{NAN, 800}}) {
        bad.reference_resolution = ref;
        EXPECT_FLOAT_EQ(bad.scale_factor({1920, 1080}), 1.0f);
    }
    CanvasScaler s;
    EXPECT_FLOAT_EQ(s.scale_factor({0, 0}), 1.0f);
}

TEST(CanvasScaler, WidgetsScaleWithTheCanvasAndCornersStayInCorners) {
    struct Case {
        int width, height;
        float factor;
    };
    for (const Case c : {Case{1280, 800, 1.0f}, Case{800, 480, 0.6f}, Case{2560, 1080, 1.35f}, Case{1024, 768, 0.8f},
                         Case{2400, 1080, 1.35f}, Case{3840, 2160, 2.7f}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Engine engine(EngineOptions{.screen_width = c.width, .screen_height = c.height});
        GameObject& root = engine.create_object("Canvas");
        root.add_component<Canvas>();
        CanvasScaler& scaler = root.add_component<CanvasScaler>();
        scaler.screen_match_mode = ScreenMatchMode::expand;
        const auto w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_NEAR(ui_canvas_scale(root), c.factor, 1e-5f);

        // A 64-unit button 14 units in from the top right corner.
        GameObject& corner = engine.create_object("Pause", &root);
        UiRect& r = corner.add_component<UiRect>();
        r.anchor_min = r.anchor_max = r.pivot = Vec2{1, 1};
        r.anchored_position = {-14, -14};
        r.size_delta = {64, 64};
        const float s = c.factor;
        expect_rect(r.screen_rect(), {w - 78 * s, h - 78 * s, 64 * s, 64 * s});
        EXPECT_NEAR(ui_screen_scale(corner).y, s, 1e-5f);

        // A square as large as the screen holds, centred, whatever the authored size.
        GameObject& sight = engine.create_object("Sight", &root);
        UiRect& sr = sight.add_component<UiRect>();
        sr.size_delta = {800, 800};
        sr.anchored_position = {300, 0};
        sight.add_component<AspectRatioFitter>();
        const float side = std::min(w, h);
        expect_rect(sr.screen_rect(), {0.5f * (w - side), 0.5f * (h - side), side, side});
        // A child anchored to its edge reaches outwards from it.
        GameObject& bar = engine.create_object("LeftBar", &sight);
        UiRect& br = bar.add_component<UiRect>();
        br.anchor_min = {0, 0};
        br.anchor_max = {0, 1};
        br.pivot = {1, 0.5f};
        br.size_delta = {1000, 0};
        expect_rect(br.screen_rect(), {0.5f * (w - side) - 1000 * s, 0.5f * (h - side), 1000 * s, side});

        // Switched off, the scaler leaves one unit one pixel.
        scaler.set_enabled(false);
        expect_rect(r.screen_rect(), {w - 78, h - 78, 64, 64});
    }
}

TEST(AspectRatioFitter, FitsInsideOrCoversItsParent) {
    struct Case {
        AspectMode mode;
        float ratio;
        Vec2 parent;
        Vec2 size;
    };
    using A = AspectMode;
    const Case cases[] = {
        {A::fit_in_parent, 1.0f, {1920, 1080}, {1080, 1080}}, {A::fit_in_parent, 1.0f, {600, 1000}, {600, 600}},
        {A::fit_in_parent, 2.0f, {1000, 1000}, {1000, 500}},  {A::envelope_parent, 1.0f, {1920, 1080}, {1920, 1920}},
        {A::envelope_parent, 0.5f, {100, 100}, {100, 200}},   {A::none, 1.0f, {1920, 1080}, {1920, 1080}},
        {A::fit_in_parent, 0.0f, {1920, 1080}, {1920, 1080}}, {A::fit_in_parent, -1.0f, {1920, 1080}, {1920, 1080}},
    };
    for (const Case& c : cases) {
        AspectRatioFitter f;
        f.aspect_mode = c.mode;
        f.aspect_ratio = c.ratio;
        const Vec2 got = f.fitted_size(c.parent);
        EXPECT_FLOAT_EQ(got.x, c.size.x) << static_cast<int>(c.mode) << " " << c.ratio;
        EXPECT_FLOAT_EQ(got.y, c.size.y) << static_cast<int>(c.mode) << " " << c.ratio;
    }
}

}  // namespace
}  // namespace bv
