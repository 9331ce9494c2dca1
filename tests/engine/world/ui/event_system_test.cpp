// Touches on the UI: a button is pressed only by a touch that begins and ends on it, a slider
// follows the finger along its rectangle in its direction, and fingers are tracked separately.
#include "engine/world/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/canvas.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/slider.h"
#include "engine/world/ui/ui_rect.h"

namespace bv {
namespace {

// A 200 x 100 widget with its bottom-left corner at `corner`.
GameObject& widget(Engine& engine, const char* name, GameObject& parent, Vec2 corner, Vec2 size = {200, 100}) {
    GameObject& o = engine.create_object(name, &parent);
    UiRect& r = o.add_component<UiRect>();
    r.anchor_min = r.anchor_max = r.pivot = Vec2{0.0f};
    r.anchored_position = corner;
    r.size_delta = size;
    o.add_component<Image>();
    return o;
}

class EventSystemTest : public testing::Test {
protected:
    EventSystemTest() {
        engine_.create_object("EventSystem").add_component<EventSystem>();
        GameObject& canvas = engine_.create_object("Canvas");
        canvas.add_component<Canvas>();
        play_ = &widget(engine_, "Play", canvas, {100, 100});
        play_->add_component<Button>().add_listener([this] { ++presses_; });
        // The label covers the middle of the button, as a text child does.
        widget(engine_, "Label", *play_, {50, 25}, {100, 50});
        zoom_ = &widget(engine_, "Zoom", canvas, {1000, 100}, {60, 400});
        slider_ = &zoom_->add_component<Slider>();
        slider_->min_value = 20.0f;
        slider_->max_value = 60.0f;
        slider_->direction = SliderDirection::bottom_to_top;
        engine_.step(1.0 / 60);
    }

    void frame() { engine_.step(1.0 / 60); }

    Engine engine_;
    GameObject* play_;
    GameObject* zoom_;
    Slider* slider_;
    int presses_ = 0;
};

TEST_F(EventSystemTest, ButtonIsPressedByATouchThatBeginsAndEndsOnIt) {
    struct Case {
        const char* what;
        Vec2 down, up;
        int presses;
    };
    const Case cases[] = {
        {"tap on the edge", {100, 100}, {110, 105}, 1},
        {"tap on the label child", {200, 150}, {200, 150}, 1},
        {"slid off before lifting", {150, 150}, {500, 500}, 0},
        {"began elsewhere", {500, 500}, {150, 150}, 0},
    };
    for (const Case& c : cases) {
        presses_ = 0;
        engine_.input().touch_down(0, c.down);
        frame();
        EXPECT_EQ(presses_, 0) << c.what << ": nothing happens before the finger lifts";
        engine_.input().touch_move(0, c.up);
        frame();
        engine_.input().touch_up(0, c.up);
        frame();
        frame();
        EXPECT_EQ(presses_, c.presses) << c.what;
    }
}

TEST_F(EventSystemTest, HiddenButtonAndSecondFingerElsewhereDoNotPress) {
    engine_.input().touch_down(0, {150, 150});
    engine_.input().touch_down(1, {600, 600});
    frame();
    engine_.input().touch_up(1, {150, 150});
    frame();
    EXPECT_EQ(presses_, 0) << "finger 1 began off the button";
    engine_.input().touch_up(0, {150, 150});
    frame();
    EXPECT_EQ(presses_, 1);

    play_->set_active(false);
    engine_.input().touch_down(0, {150, 150});
    frame();
    engine_.input().touch_up(0, {150, 150});
    frame();
    EXPECT_EQ(presses_, 1) << "an inactive button takes no touches";
}

TEST_F(EventSystemTest, SliderFollowsTheFingerAlongItsDirectionWithinItsRange) {
    engine_.input().touch_down(0, {1030, 100});  // bottom edge
    frame();
    EXPECT_FLOAT_EQ(slider_->value, 20.0f);
    engine_.input().touch_move(0, {1030, 400});  // three quarters up
    frame();
    EXPECT_FLOAT_EQ(slider_->value, 50.0f);
    engine_.input().touch_move(0, {700, 900});  // off the slider: dragging goes on, clamped
    frame();
    EXPECT_FLOAT_EQ(slider_->value, 60.0f);
    engine_.input().touch_up(0, {700, 900});
    frame();
    engine_.input().touch_down(0, {700, 300});  // a new touch off the slider does not move it
    frame();
    engine_.input().touch_move(0, {1030, 100});
    frame();
    EXPECT_FLOAT_EQ(slider_->value, 60.0f);
    engine_.input().touch_up(0, {1030, 100});
    frame();
}

TEST(SliderValueAt, EveryDirectionMapsItsStartEdgeToTheMinimum) {
    Engine engine;
    GameObject& canvas = engine.create_object("Canvas");
    canvas.add_component<Canvas>();
    GameObject& o = widget(engine, "S", canvas, {100, 100}, {200, 100});
    Slider& s = o.add_component<Slider>();
    struct Case {
        SliderDirection direction;
        Vec2 point;
        float value;
    };
    const Case cases[] = {
        {SliderDirection::left_to_right, {150, 150}, 0.25f}, {SliderDirection::right_to_left, {150, 150}, 0.75f},
        {SliderDirection::bottom_to_top, {150, 125}, 0.25f}, {SliderDirection::top_to_bottom, {150, 125}, 0.75f},
        {SliderDirection::left_to_right, {0, 0}, 0.0f},      {SliderDirection::left_to_right, {999, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        s.direction = c.direction;
        EXPECT_FLOAT_EQ(slider_value_at(s, c.point), c.value) << static_cast<int>(c.direction);
    }
}

}  // namespace
}  // namespace bv
