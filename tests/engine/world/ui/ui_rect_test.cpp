// Widget rectangles on the 1280 x 800 screen: anchors, pivots, offsets and sizes against
// hand-worked rectangles, nesting through parents, scale about the pivot, and the edge rule.
#include "engine/world/ui/ui_rect.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/world/ui/canvas.h"

namespace bv {
namespace {

// The tables below fill this in by position, so the order of the fields matters: anchors, pivot,
// position, size, scale. Left empty it describes a 100 x 100 widget centred in its parent.
struct RectSpec {
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};
    float scale = 1.0f;
};

UiRect& add_rect(GameObject& o, const RectSpec& s) {
    UiRect& r = o.add_component<UiRect>();
    r.anchor_min = s.anchor_min;
    r.anchor_max = s.anchor_max;
    r.pivot = s.pivot;
    r.anchored_position = s.position;
    r.size_delta = s.size;
    // The scale lives on the transform, not on the rect, and it shrinks the widget about its pivot
    // and its children with it. z stays at 1 because the layout is flat.
    o.transform().set_local_scale(Vec3{s.scale, s.scale, 1.0f});
    return r;
}

// A small tolerance is used because the rectangles come out of float sums and products that need
// not be exact.
void expect_rect(const ScreenRect& got, const ScreenRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST(UiRect, ScreenRectFollowsAnchorsPivotAndParent) {
    struct Case {
        const char* what;
        // An empty brace here means no parent panel at all, while an empty brace for the widget
        // means the default spec. The first row uses both.
        std::optional<RectSpec> parent;
        RectSpec widget;
        ScreenRect expected;
    };
    // Size is added to the anchored span: stretched over 1280 x 800 with {-20, -40} gives 1260 x
    // 760, centred at {10, 20}. In the last row the half-size panel covers x 540..740 and y
    // 350..450. The child's offset of -20 is halved too, so its top right corner is at {730, 450},
    // and at 50 x 25 it starts at {680, 425}.
    const Case cases[] = {
        {"centred default", {}, {}, {590, 350, 100, 100}},
        {"bottom left corner", {}, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}}, {10, 20, 200, 50}},
        {"top right corner, pivot in its corner",
         {},
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}},
         {1170, 750, 100, 40}},
        {"pivot at bottom centre", {}, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {300, 80}}, {490, 30, 300, 80}},
        {"stretched with a margin", {}, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}}, {10, 20, 1260, 760}},
        {"bar along the top", {}, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}}, {0, 740, 1280, 60}},
        {"stretched, offset moves it", {}, {{0, 0}, {1, 1}, {0, 0}, {5, -5}, {0, 0}}, {5, -5, 1280, 800}},
        {"left half of a panel",
         RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200}},
         {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {540, 300, 200, 200}},
        {"corner of an anchored panel",
         RectSpec{{1, 0}, {1, 0}, {1, 0}, {0, 0}, {300, 100}},
         {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 20}},
         {990, 70, 50, 20}},
        {"half-size widget",
         {},
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, 0.5f},
         {615, 375, 50, 50}},
        {"scaled about a corner pivot",
         {},
         {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}, 0.5f},
         {100, 100, 100, 50}},
        {"child of a half-size panel",
         RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}, 0.5f},
         {{1, 1}, {1, 1}, {1, 1}, {-20, 0}, {100, 50}},
         {680, 425, 50, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        GameObject& canvas = engine.create_object("Canvas");
        canvas.add_component<Canvas>();
        GameObject* parent = &canvas;
        // Without a panel the widget hangs straight on the canvas, so its anchors refer to the
        // whole screen.
        if (c.parent) {
            parent = &engine.create_object("Panel", &canvas);
            add_rect(*parent, *c.parent);
        }
        GameObject& widget = engine.create_object("Widget", parent);
        expect_rect(add_rect(widget, c.widget).screen_rect(), c.expected);
    }
}

TEST(UiRect, RootCanvasSpansTheEngineScreen) {
    // A size other than the default 1280 x 800 shows that the canvas takes its rectangle from the
    // engine's options.
    Engine engine(EngineOptions{.screen_width = 640, .screen_height = 480});
    GameObject& canvas = engine.create_object("Canvas");
    canvas.add_component<Canvas>();
    // A canvas's own rect values do not move it: it is the screen.
    add_rect(canvas, RectSpec{{0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 10}});
    // The canvas was just given a 10 x 10 rect at {50, 50}, and none of it shows in the result.
    expect_rect(ui_screen_rect(canvas), {0, 0, 640, 480});
    // An object in between without a rect passes the canvas's rectangle on.
    GameObject& group = engine.create_object("Group", &canvas);
    // Full is stretched over its parent with no margin, so its rectangle is exactly the one that
    // Group passes down.
    GameObject& full = engine.create_object("Full", &group);
    expect_rect(add_rect(full, RectSpec{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).screen_rect(), {0, 0, 640, 480});
}

TEST(UiRect, ContainsItsLeftAndBottomEdgesButNotItsRightAndTop) {
    Engine engine;
    GameObject& canvas = engine.create_object("Canvas");
    canvas.add_component<Canvas>();
    GameObject& w = engine.create_object("Button", &canvas);
    // The button covers x 100..150 and y 200..240. Counting only the left and bottom edges as
    // inside means that two widgets side by side never both claim the line they share.
    UiRect& r = add_rect(w, RectSpec{{0, 0}, {0, 0}, {0, 0}, {100, 200}, {50, 40}});
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The points sit on each edge or 0.1 to one side of it. {100, 200} is the corner where both
    // included edges meet, while {150, 220} and {125, 240} are just outside by the edge rule.
    const Case cases[] = {
        {{125, 220}, true},  {{100, 200}, true},    {{149.9f, 239.9f}, true}, {{150, 220}, false},
        {{125, 240}, false}, {{99.9f, 220}, false}, {{125, 199.9f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_contains(r, c.point), c.inside) << c.point.x << ", " << c.point.y;
}

}  // namespace
}  // namespace bv
