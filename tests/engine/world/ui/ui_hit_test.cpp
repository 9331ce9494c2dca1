// Which widget a touch lands on: later siblings and children over earlier ones, canvases by sort
// order, and only active, enabled raycast targets.
#include "engine/world/ui/ui_hit.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/world/ui/canvas.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "engine/world/ui/ui_rect.h"

namespace bv {
namespace {

// Makes a root canvas. Calls made later create later canvases, which matters when sort orders are
// equal.
GameObject& canvas(Engine& engine, const char* name, int sort_order) {
    GameObject& o = engine.create_object(name);
    o.add_component<Canvas>().sort_order = sort_order;
    return o;
}

// A 200 x 200 image with its bottom-left corner at `corner`.
template <class G = Image>
GameObject& widget(Engine& engine, const char* name, GameObject& parent, Vec2 corner) {
    GameObject& o = engine.create_object(name, &parent);
    UiRect& r = o.add_component<UiRect>();
    // Anchored at the parent's bottom-left, so nesting in another widget offsets from its corner.
    r.anchor_min = r.anchor_max = r.pivot = Vec2{0.0f};
    r.anchored_position = corner;
    r.size_delta = Vec2{200.0f};
    // The graphic type is a parameter so that the same layout can be tried with Text as well as
    // Image.
    o.add_component<G>();
    return o;
}

// On both axes Back covers 0..200, Front 100..300 and Child 150..350. At 250 Front and Child
// overlap, and Front wins because a whole subtree is drawn before the next sibling. At 320 only
// Child is left, which shows that a child can be hit outside its parent's rectangle.
TEST(UiHit, LaterSiblingsAndChildrenAreOnTop) {
    Engine engine;
    GameObject& c = canvas(engine, "Canvas", 0);
    GameObject& back = widget(engine, "Back", c, {0, 0});
    GameObject& front = widget(engine, "Front", c, {100, 100});
    GameObject& child = widget(engine, "Child", back, {150, 150});  // reaches 150..350, over Front too

    EXPECT_EQ(ui_hit(engine, {50, 50}), &back);
    EXPECT_EQ(ui_hit(engine, {120, 120}), &front) << "Front is the later sibling";
    EXPECT_EQ(ui_hit(engine, {250, 250}), &front) << "Back's child draws with Back, under Front";
    EXPECT_EQ(ui_hit(engine, {320, 320}), &child);
    EXPECT_EQ(ui_hit(engine, {600, 600}), nullptr);
}

TEST(UiHit, HigherSortOrderCanvasWinsAndLaterCanvasWinsTies) {
    Engine engine;
    // The popup is created first, so creation order alone would put it under the HUD. Its winning
    // the first check is due to its sort order of 5.
    GameObject& popup = canvas(engine, "Popup", 5);
    GameObject& hud = canvas(engine, "Hud", 0);
    GameObject& on_popup = widget(engine, "Ok", popup, {0, 0});
    GameObject& on_hud = widget(engine, "Fire", hud, {0, 0});
    EXPECT_EQ(ui_hit(engine, {10, 10}), &on_popup);

    popup.get_component<Canvas>()->sort_order = 0;
    EXPECT_EQ(ui_hit(engine, {10, 10}), &on_hud) << "equal order: the later canvas is on top";

    // The order is raised above the HUD's again before the canvas is disabled. Left at 0 the popup
    // would lose the tie anyway, and the check would prove nothing.
    popup.get_component<Canvas>()->sort_order = 1;
    popup.get_component<Canvas>()->set_enabled(false);
    EXPECT_EQ(ui_hit(engine, {10, 10}), &on_hud) << "a disabled canvas takes no touches";
}

TEST(UiHit, SkipsWhatCannotTakeATouch) {
    Engine engine;
    GameObject& c = canvas(engine, "Canvas", 0);
    GameObject& below = widget(engine, "Below", c, {0, 0});
    // Top has the same rectangle as Below, so whenever Top is skipped the hit has to fall to Below
    // and not to nothing.
    GameObject& top = widget(engine, "Top", c, {0, 0});

    // Plain function pointers are enough because the lambdas capture nothing. Each change comes
    // with its undo, so all the cases can share one scene.
    struct Case {
        const char* what;
        void (*change)(GameObject&);
        void (*undo)(GameObject&);
    };
    const Case cases[] = {
        {"inactive", [](GameObject& o) { o.set_active(false); }, [](GameObject& o) { o.set_active(true); }},
        {"image disabled", [](GameObject& o) { o.get_component<Image>()->set_enabled(false); },
         [](GameObject& o) { o.get_component<Image>()->set_enabled(true); }},
        {"not a raycast target", [](GameObject& o) { o.get_component<Image>()->raycast_target = false; },
         [](GameObject& o) { o.get_component<Image>()->raycast_target = true; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Checked at the start of every case, this also proves that the undo of the case before
        // brought Top back.
        EXPECT_EQ(ui_hit(engine, {10, 10}), &top);
        k.change(top);
        EXPECT_EQ(ui_hit(engine, {10, 10}), &below);
        k.undo(top);
    }

    // A parent switched off hides its children too.
    GameObject& child = widget(engine, "Child", top, {0, 0});
    EXPECT_EQ(ui_hit(engine, {10, 10}), &child);
    // Only the parent is switched off and the child's own flag is left alone. Both have to drop
    // out for the hit to reach Below.
    top.set_active(false);
    EXPECT_EQ(ui_hit(engine, {10, 10}), &below);
}

TEST(UiHit, TextIsATargetAndRectsWithoutGraphicsAreNot) {
    Engine engine;
    GameObject& c = canvas(engine, "Canvas", 0);
    GameObject& button = widget(engine, "Button", c, {0, 0});
    GameObject& label = widget<Text>(engine, "Label", button, {0, 0});
    GameObject& frame = engine.create_object("Frame", &c);  // a rect with nothing drawn
    // Frame is a later sibling of Button and large enough to lie over the tested point. If a bare
    // rect could be hit, it would win over the label.
    frame.add_component<UiRect>().size_delta = Vec2{4000.0f};
    EXPECT_EQ(ui_hit(engine, {10, 10}), &label);
    // With the label out of the way the touch falls to the button behind it, which is how a text
    // child can be made to pass touches on.
    label.get_component<Text>()->raycast_target = false;
    EXPECT_EQ(ui_hit(engine, {10, 10}), &button);
}

}  // namespace
}  // namespace bv
