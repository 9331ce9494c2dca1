// Touches on the UI: a button is pressed only by a touch that begins and ends on it, a slider
// follows the finger along its rectangle in its direction (or its handle's track), and fingers
// are tracked separately; which touches the UI keeps from the game; the submit and back keys.
#include "engine/world/ui/event_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/canvas.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/slider.h"
#include "engine/world/ui/ui_rect.h"
#include "support/probe.h"

namespace bv {
namespace {

// A 200 x 100 widget with its bottom-left corner at `corner`.
GameObject& widget(Engine& engine, const char* name, GameObject& parent, Vec2 corner, Vec2 size = {200, 100}) {
    GameObject& o = engine.create_object(name, &parent);
    UiRect& r = o.add_component<UiRect>();
    // Putting both anchors and the pivot at zero ties the widget's bottom-left corner to the
    // parent's bottom-left corner, so `corner` is an offset inside the parent. A child at {50, 25}
    // in a parent at {100, 100} therefore starts at {150, 125} on screen.
    r.anchor_min = r.anchor_max = r.pivot = Vec2{0.0f};
    r.anchored_position = corner;
    r.size_delta = size;
    // The Image is what lets the widget be hit, because a rect with no graphic takes no touches.
    o.add_component<Image>();
    return o;
}

// Builds one scene for the touch and key tests. With no scaler on the canvas one unit is one
// pixel, so Play covers x 100..300 and y 100..200, while Zoom covers x 1000..1060 and y 100..500.
// Every coordinate in the tests below is picked against these two rectangles.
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
        // A range other than 0..1 makes the tests tell a slider's value from its fraction: a
        // finger a quarter of the way up must give 30, not 0.25.
        slider_->min_value = 20.0f;
        slider_->max_value = 60.0f;
        slider_->direction = SliderDirection::bottom_to_top;
        engine_.step(1.0 / 60);
    }

    // Input calls only feed the engine, and the UI reacts when a step runs. The tests call this
    // after each stage of a touch or key so that the stages fall in separate frames.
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
    // The first tap lands exactly on Play's bottom-left corner, which counts as inside. The second
    // lands on the Label, which spans x 150..250 and y 125..175, so the hit is on the child and
    // the press has to reach the Button on its parent. The last two rows have only one end of the
    // touch on the button, one row for each end.
    const Case cases[] = {
        {"tap on the edge", {100, 100}, {110, 105}, 1},
        {"tap on the label child", {200, 150}, {200, 150}, 1},
        {"slid off before lifting", {150, 150}, {500, 500}, 0},
        {"began elsewhere", {500, 500}, {150, 150}, 0},
    };
    for (const Case& c : cases) {
        // The counter is cleared for each row because the fixture and its scene are shared by the
        // whole loop.
        presses_ = 0;
        engine_.input().touch_down(0, c.down);
        frame();
        EXPECT_EQ(presses_, 0) << c.what << ": nothing happens before the finger lifts";
        engine_.input().touch_move(0, c.up);
        frame();
        engine_.input().touch_up(0, c.up);
        frame();
        // A further frame after the lift shows that one tap gives one press and is not counted
        // again while no finger is down.
        frame();
        EXPECT_EQ(presses_, c.presses) << c.what;
    }
}

TEST_F(EventSystemTest, HiddenButtonAndSecondFingerElsewhereDoNotPress) {
    // Finger 0 rests on Play while finger 1 starts on empty screen and lifts over Play. If
    // starting points were not kept per finger, lifting finger 1 would be matched with finger 0's
    // start and press the button too early.
    engine_.input().touch_down(0, {150, 150});
    engine_.input().touch_down(1, {600, 600});
    frame();
    engine_.input().touch_up(1, {150, 150});
    frame();
    EXPECT_EQ(presses_, 0) << "finger 1 began off the button";
    engine_.input().touch_up(0, {150, 150});
    frame();
    EXPECT_EQ(presses_, 1);

    // The same tap that has just pressed Play is repeated with the object switched off, so the
    // unchanged count can only come from its being inactive.
    play_->set_active(false);
    engine_.input().touch_down(0, {150, 150});
    frame();
    engine_.input().touch_up(0, {150, 150});
    frame();
    EXPECT_EQ(presses_, 1) << "an inactive button takes no touches";
}

TEST_F(EventSystemTest, SliderFollowsTheFingerAlongItsDirectionWithinItsRange) {
    // The touch alone sets the value, before any movement: y 100 is the start of the track, so the
    // fraction is 0 and the value is min_value.
    engine_.input().touch_down(0, {1030, 100});  // bottom edge
    frame();
    EXPECT_FLOAT_EQ(slider_->value, 20.0f);
    // The height above the bottom edge is 400 - 100 = 300 out of 400, a fraction of 0.75, and 20 +
    // 0.75 * 40 = 50.
    engine_.input().touch_move(0, {1030, 400});  // three quarters up
    frame();
    EXPECT_FLOAT_EQ(slider_->value, 50.0f);
    // The finger leaves the slider sideways and upwards, yet the drag belongs to the widget it
    // began on. Only y counts for this direction, and 900 lies past the top edge at 500, so the
    // fraction is held at 1 and the value at 60.
    engine_.input().touch_move(0, {700, 900});  // off the slider: dragging goes on, clamped
    frame();
    EXPECT_FLOAT_EQ(slider_->value, 60.0f);
    engine_.input().touch_up(0, {700, 900});
    frame();
    engine_.input().touch_down(0, {700, 300});  // a new touch off the slider does not move it
    frame();
    // This point is on the slider and would give 20 if the drag were taken up half way. The value
    // stays at 60 because what a finger drags is settled when it goes down.
    engine_.input().touch_move(0, {1030, 100});
    frame();
    EXPECT_FLOAT_EQ(slider_->value, 60.0f);
    engine_.input().touch_up(0, {1030, 100});
    frame();
}

TEST_F(EventSystemTest, SubmitAndBackKeysPressTheButtonAFingerCouldReach) {
    GameObject& canvas = *engine_.find("Canvas");
    // Close covers x 400..600, clear of Play, so at first neither button hides the other and both
    // can be reached by their keys.
    GameObject& close = widget(engine_, "Close", canvas, {400, 100});
    int closes = 0;
    close.add_component<Button>().add_listener([&] { ++closes; });
    // These flags choose which keys a button answers to: default_button goes with the submit keys
    // and cancel_button with the back keys. Play and Close get one each, so a key sent to the
    // wrong role shows up in the wrong counter.
    play_->get_component<Button>()->default_button = true;
    close.get_component<Button>()->cancel_button = true;
    // The key is released in a frame of its own, so the next call starts from a key that is up and
    // counts as a new press.
    auto key = [&](const char* name) {
        engine_.input().key_down(name);
        frame();
        engine_.input().key_up(name);
        frame();
    };
    struct Case {
        const char* key;
        int presses, closes;
    };
    // Three key names submit and three go back. The letter row checks that an ordinary key reaches
    // neither button.
    const Case cases[] = {
        {"return", 1, 0},  {"space", 1, 0}, {"keypad enter", 1, 0}, {"escape", 0, 1}, {"backspace", 0, 1},
        {"ac back", 0, 1}, {"a", 0, 0},
    };
    for (const Case& c : cases) {
        presses_ = closes = 0;
        key(c.key);
        EXPECT_EQ(presses_, c.presses) << c.key;
        EXPECT_EQ(closes, c.closes) << c.key;
    }

    // Held keys press once; back and submit in the same frame: back only.
    presses_ = closes = 0;
    // Both keys go down before the same step and stay down for two frames. One close in total
    // shows that back wins over submit, that holding a key does not repeat it, and that the losing
    // submit is not saved for the second frame.
    engine_.input().key_down("return");
    engine_.input().key_down("escape");
    frame();
    frame();
    engine_.input().key_up("return");
    engine_.input().key_up("escape");
    frame();
    EXPECT_EQ(presses_, 0);
    EXPECT_EQ(closes, 1);

    // Out of reach: not interactable, or under a panel drawn over it.
    presses_ = 0;
    // Play keeps its default_button flag throughout this part, so what stops the key is reach
    // alone.
    play_->get_component<Button>()->interactable = false;
    key("return");
    EXPECT_EQ(presses_, 0);
    play_->get_component<Button>()->interactable = true;
    // The panel is created last under the canvas, so it is drawn above Play, and it spans the full
    // 1280 x 800 screen. Its Image takes the hit at Play's place, which puts Play out of reach for
    // keys just as for fingers.
    GameObject& panel = widget(engine_, "Panel", canvas, {0, 0}, {1280, 800});
    key("return");
    EXPECT_EQ(presses_, 0);
    // The panel's own default button is the one pressed now.
    GameObject& ok = widget(engine_, "Ok", panel, {600, 300});
    int oks = 0;
    // Ok is a child of the panel and so is drawn above it. Two buttons now carry default_button,
    // and the submit key has to pick the one that is not covered.
    ok.add_component<Button>().add_listener([&] { ++oks; });
    ok.get_component<Button>()->default_button = true;
    key("space");
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(presses_, 0);
}

TEST_F(EventSystemTest, BackWithNoCancelButtonInReachRunsOnBack) {
    // The binding names its operation as text, so Probe's type is registered before the binding is
    // used. The event list is shared by all probes and outlives a single test, which is why it is
    // cleared first.
    TypeRegistry::instance().add<test::Probe>();
    test::Probe::events().clear();
    GameObject& menu = engine_.create_object("Menu");
    menu.add_component<test::Probe>().label = "menu";
    EventSystem& events = *engine_.find("EventSystem")->get_component<EventSystem>();
    UiBinding ask;
    ask.target = &menu;
    ask.operation = "ping";
    events.on_back.push_back(ask);
    // Counts over the whole list since it was cleared, so the expected numbers add up through the
    // test: 1, then 2, then still 2.
    auto pings = [] { return std::count(test::Probe::events().begin(), test::Probe::events().end(), "menu:ping"); };
    // No button in the fixture's scene is marked as a cancel button, so the back key falls through
    // to the on_back bindings.
    engine_.input().key_down("escape");
    frame();
    EXPECT_EQ(pings(), 1);
    // The harness reaches the same request by name.
    engine_.send(*engine_.find("EventSystem"), "back");
    EXPECT_EQ(pings(), 2);
    // A cancel button in reach comes first.
    GameObject& close = widget(engine_, "Close", *engine_.find("Canvas"), {400, 100});
    // This button has no listeners, yet it still uses up the back request: the ping count stays at
    // 2.
    close.add_component<Button>().cancel_button = true;
    engine_.send(*engine_.find("EventSystem"), "back");
    EXPECT_EQ(pings(), 2);
}

TEST(UiOwnsTouch, WidgetsOverTheAimAreaKeepTheirTouches) {
    Engine engine;
    GameObject& canvas = engine.create_object("Canvas");
    canvas.add_component<Canvas>();
    // Under everything else, as the game's aim area is; a picture on it hands its touches on too.
    GameObject& aim = widget(engine, "AimArea", canvas, {0, 0}, {1280, 800});
    // The crosshair is the topmost widget at {640, 400}, but it is a child of the aim area. The
    // check therefore has to accept a hit on anything below the aim object, not just on the object
    // itself.
    widget(engine, "Crosshair", aim, {600, 360}, {80, 80});
    GameObject& pause = widget(engine, "Pause", canvas, {1200, 720}, {64, 64});
    pause.add_component<Button>();
    GameObject& panel = widget(engine, "Panel", canvas, {100, 100}, {300, 300});
    GameObject& plain = engine.create_object("Decoration", &canvas);  // draws, but takes no touches
    UiRect& r = plain.add_component<UiRect>();
    r.anchor_min = r.anchor_max = r.pivot = Vec2{0.0f};
    r.anchored_position = {800, 100};
    r.size_delta = {200, 200};
    // The decoration lies above the aim area at {900, 200}. With raycast_target off the hit passes
    // through it to the aim area, and the game gets the touch.
    plain.add_component<Image>().raycast_target = false;
    struct Case {
        const char* what;
        Vec2 point;
        bool ui;
    };
    const Case cases[] = {
        {"open aim area", {640, 200}, false}, {"picture on the aim area", {640, 400}, false},
        {"pause button", {1230, 750}, true},  {"panel", {200, 200}, true},
        {"decoration", {900, 200}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_owns_touch(engine, c.point, &aim), c.ui) << c.what;
    // With the panel gone the topmost target at {200, 200} is the aim area again, so the answer
    // for that point turns from true to false.
    panel.set_active(false);
    EXPECT_FALSE(ui_owns_touch(engine, {200, 200}, &aim)) << "a hidden panel";
    // With no aim area at all, any raycast target keeps the touch.
    EXPECT_TRUE(ui_owns_touch(engine, {640, 200}, nullptr));
}

TEST(SliderHandle, FillAndHandleShowTheValueAndAFingerDragsAlongTheTrack) {
    Engine engine;
    GameObject& canvas = engine.create_object("Canvas");
    canvas.add_component<Canvas>();
    GameObject& box = widget(engine, "Zoom", canvas, {100, 100}, {60, 400});
    GameObject& track = widget(engine, "Track", box, {26, 100}, {8, 200});  // y 200..400 on screen
    GameObject& fill = widget(engine, "Fill", track, {0, 0}, {0, 0});
    UiRect& fr = *fill.get_component<UiRect>();
    // The fill has zero size, so its anchors alone give its extent. Across the track they span the
    // full width, and along the track the slider sets how far they reach.
    fr.anchor_max = {1, 0};
    GameObject& handle = widget(engine, "Handle", track, {0, 0}, {40, 10});
    UiRect& hr = *handle.get_component<UiRect>();
    hr.anchor_min = hr.anchor_max = {0.5f, 0};
    // A centred pivot puts the middle of the handle, not its edge, at the value, so the tests
    // below compare its centre.
    hr.pivot = {0.5f, 0.5f};
    Slider& s = box.add_component<Slider>();
    s.direction = SliderDirection::bottom_to_top;
    s.fill_rect = &fr;
    s.handle_rect = &hr;
    // A quarter of the 200-pixel track is 50, so the handle's centre moves to 200 + 50 = 250 and
    // the fill covers y 200..250.
    s.set_value(0.25f);
    EXPECT_FLOAT_EQ(ui_screen_rect(handle).center().y, 250.0f);
    EXPECT_FLOAT_EQ(ui_screen_rect(fill).height, 50.0f);
    EXPECT_FLOAT_EQ(ui_screen_rect(fill).y, 200.0f);
    // The quiet setter leaves out the notifications but still moves the handle, here to the top of
    // the track.
    s.set_value_without_notify(1.0f);
    EXPECT_FLOAT_EQ(ui_screen_rect(handle).center().y, 400.0f);
    // The finger's place maps along the track, not the whole box.
    EXPECT_FLOAT_EQ(slider_value_at(s, {130, 300}), 0.5f);
    // This is the point that tells track from box. At y 150 the finger is in the box, where it
    // would read 50 / 400 = 0.125, but below the track's start at 200, so the result is held at 0.
    // At y 300 both would give 0.5.
    EXPECT_FLOAT_EQ(slider_value_at(s, {130, 150}), 0.0f);
    // Reversed directions grow from the other end.
    s.direction = SliderDirection::top_to_bottom;
    // The start is now the top at y 400, so a quarter puts the handle at 400 - 50 = 350 and the
    // fill covers y 350..400.
    s.set_value(0.25f);
    EXPECT_FLOAT_EQ(ui_screen_rect(handle).center().y, 350.0f);
    EXPECT_FLOAT_EQ(ui_screen_rect(fill).y, 350.0f);
    EXPECT_FLOAT_EQ(ui_screen_rect(fill).height, 50.0f);
}

TEST(SliderValueAt, EveryDirectionMapsItsStartEdgeToTheMinimum) {
    Engine engine;
    GameObject& canvas = engine.create_object("Canvas");
    canvas.add_component<Canvas>();
    // This slider has no handle, so its own rectangle, x 100..300 and y 100..200, is the track.
    GameObject& o = widget(engine, "S", canvas, {100, 100}, {200, 100});
    Slider& s = o.add_component<Slider>();
    struct Case {
        SliderDirection direction;
        Vec2 point;
        float value;
    };
    // x 150 is 50 / 200 = 0.25 of the way from the left, and the reversed direction reads the same
    // point as 1 - 0.25 = 0.75. Vertically, y 125 is 25 / 100 = 0.25. The last two points lie
    // outside the rectangle and are held at the ends of the range.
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
