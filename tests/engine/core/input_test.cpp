// Input state frame by frame: touch phases (a tap inside one frame still shows began, then
// ended), per-finger deltas, keys held, pressed and released, and the pointer and scroll axes;
// the engine applies queued events before any hook of the frame runs.
#include "engine/core/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "support/probe.h"

namespace bv {
namespace {

// Calls such as touch_down, key_up and scroll only queue events; advance_frame turns them into the
// state that find_touch, key and axis report until the next frame. The tests therefore queue,
// advance and check, in that order. A finger shows one phase per frame, so an event that would
// hide a began or an ended waits a frame, while keys and other fingers go ahead. The last test
// leaves advancing to Engine::step and looks at the state from inside component hooks.
struct Seen {
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
};

// The state of one finger after each frame; nullopt-like "gone" is a count of zero touches.
void expect_touch(const Input& in, int finger, const Seen& seen) {
    const Touch* t = in.find_touch(finger);
    // A failed ASSERT leaves only this helper, which avoids reading through a null pointer; the
    // calling test carries on with its next check.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, seen.phase);
    // Exact comparison works because the tests use whole-number coordinates, whose differences a
    // float holds without rounding.
    EXPECT_EQ(t->position, seen.position);
    EXPECT_EQ(t->delta, seen.delta);
}

TEST(Input, TouchPhasesAdvanceFrameByFrame) {
    Input in;
    in.touch_down(0, {100.0f, 50.0f});
    in.advance_frame();
    expect_touch(in, 0, {TouchPhase::began, {100.0f, 50.0f}, {0.0f, 0.0f}});
    in.advance_frame();
    expect_touch(in, 0, {TouchPhase::stationary, {100.0f, 50.0f}, {0.0f, 0.0f}});
    // Both moves fall in one frame and merge into one: the delta runs from the last frame's
    // position to the final one, (120, 40) - (100, 50) = (20, -10).
    in.touch_move(0, {110.0f, 45.0f});
    in.touch_move(0, {120.0f, 40.0f});
    in.advance_frame();
    expect_touch(in, 0, {TouchPhase::moved, {120.0f, 40.0f}, {20.0f, -10.0f}});
    in.advance_frame();
    expect_touch(in, 0, {TouchPhase::stationary, {120.0f, 40.0f}, {0.0f, 0.0f}});
    // Lifting at a new position still counts as movement, so the ended frame carries the last 5
    // units. That frame is also the last in which the touch can be found.
    in.touch_up(0, {125.0f, 40.0f});
    in.advance_frame();
    expect_touch(in, 0, {TouchPhase::ended, {125.0f, 40.0f}, {5.0f, 0.0f}});
    in.advance_frame();
    EXPECT_EQ(in.touch_count(), 0);
    EXPECT_EQ(in.find_touch(0), nullptr);
}

TEST(Input, TapWithinOneFrameShowsBeganThenEnded) {
    struct Case {
        const char* name;
        bool with_move;
    };
    for (const Case c : {Case{"down, up", false}, Case{"down, move, up", true}}) {
        SCOPED_TRACE(c.name);
        Input in;
        in.touch_down(3, {10.0f, 10.0f});
        if (c.with_move) in.touch_move(3, {14.0f, 13.0f});
        in.touch_up(3, {14.0f, 13.0f});
        in.advance_frame();
        // A move can merge into the began frame but the lift cannot. With the move, began already
        // shows (14, 13) and a delta of (4, 3), leaving zero for ended. Without it, began stays at
        // (10, 10) and ended carries the (4, 3). Either way the deltas add up to the whole
        // movement.
        const Vec2 after_first = c.with_move ? Vec2{14.0f, 13.0f} : Vec2{10.0f, 10.0f};
        expect_touch(in, 3, {TouchPhase::began, after_first, after_first - Vec2{10.0f, 10.0f}});
        in.advance_frame();
        expect_touch(in, 3, {TouchPhase::ended, {14.0f, 13.0f}, Vec2{14.0f, 13.0f} - after_first});
        in.advance_frame();
        EXPECT_EQ(in.touch_count(), 0);
    }
}

TEST(Input, TouchLiftedAndPressedAgainInOneFrameEndsFirst) {
    Input in;
    in.touch_down(0, {0.0f, 0.0f});
    in.advance_frame();
    in.touch_up(0, {1.0f, 0.0f});
    // The same finger number is used again before the lift has been shown. The new press waits one
    // frame, or the ended phase of the first touch would be lost.
    in.touch_down(0, {50.0f, 50.0f});
    in.advance_frame();
    expect_touch(in, 0, {TouchPhase::ended, {1.0f, 0.0f}, {1.0f, 0.0f}});
    in.advance_frame();
    // The new touch starts with a zero delta; it is not measured from (1, 0), where the earlier
    // one ended.
    expect_touch(in, 0, {TouchPhase::began, {50.0f, 50.0f}, {0.0f, 0.0f}});
    EXPECT_EQ(in.touch_count(), 1);
}

TEST(Input, FingersAreTrackedOnTheirOwn) {
    Input in;
    in.touch_down(0, {0.0f, 0.0f});
    in.advance_frame();
    in.touch_down(1, {200.0f, 0.0f});
    in.touch_up(1, {200.0f, 0.0f});  // a tap on finger 1 ...
    in.touch_move(0, {5.0f, 5.0f});  // ... does not hold back finger 0
    in.touch_cancel(7);              // an unknown finger is ignored
    in.advance_frame();
    ASSERT_EQ(in.touch_count(), 2);
    expect_touch(in, 0, {TouchPhase::moved, {5.0f, 5.0f}, {5.0f, 5.0f}});
    expect_touch(in, 1, {TouchPhase::began, {200.0f, 0.0f}, {0.0f, 0.0f}});
    // A cancel brings no position, so the touch keeps its last one with a zero delta. In the same
    // frame finger 1 shows the lift that was held back from the frame before.
    in.touch_cancel(0);
    in.advance_frame();
    expect_touch(in, 0, {TouchPhase::cancelled, {5.0f, 5.0f}, {0.0f, 0.0f}});
    expect_touch(in, 1, {TouchPhase::ended, {200.0f, 0.0f}, {0.0f, 0.0f}});
    in.advance_frame();
    EXPECT_EQ(in.touch_count(), 0);
}

TEST(Input, KeysReportHeldPressedAndReleased) {
    Input in;
    in.key_down("f");
    in.advance_frame();
    EXPECT_TRUE(in.key("f"));
    EXPECT_TRUE(in.key_pressed("f"));
    EXPECT_FALSE(in.key_released("f"));
    in.key_down("f");  // a repeat while held is no new press
    in.advance_frame();
    EXPECT_TRUE(in.key("f"));
    EXPECT_FALSE(in.key_pressed("f"));
    in.key_up("f");
    in.advance_frame();
    EXPECT_FALSE(in.key("f"));
    EXPECT_TRUE(in.key_released("f"));
    // Pressed and released each last a single frame, so the release is gone after one more advance
    // even with no new event.
    in.advance_frame();
    EXPECT_FALSE(in.key_released("f"));

    // Unlike a tap, a short key press is not spread over two frames: pressed and released are both
    // true in the same frame, and held is already false.
    in.key_down("space");
    in.key_up("space");
    // Releasing a key that was not held reports nothing.
    in.key_up("never_down");
    in.advance_frame();
    EXPECT_TRUE(in.key_pressed("space")) << "a press and release inside one frame still shows";
    EXPECT_TRUE(in.key_released("space"));
    EXPECT_FALSE(in.key("space"));
    EXPECT_FALSE(in.key_released("never_down"));
}

TEST(Input, KeysAreNotHeldBackByATapOnFingerZero) {
    Input in;
    in.touch_down(0, {1.0f, 1.0f});
    // This lift has to wait for the next frame, but the key event queued behind it must not wait
    // with it.
    in.touch_up(0, {1.0f, 1.0f});
    in.key_down("f");
    in.advance_frame();
    EXPECT_TRUE(in.key_pressed("f"));
    EXPECT_TRUE(in.key("f"));
    in.key_up("f");
    in.advance_frame();
    EXPECT_TRUE(in.key_released("f"));
}

TEST(Input, AxesReportThisFramesPointerAndScroll) {
    Input in;
    // Movements within a frame add up to (15, -20), and the axes report a tenth of that: 1.5 and
    // -2. Scroll adds up the same way but is not scaled.
    in.pointer_move({10.0f, -20.0f});
    in.pointer_move({5.0f, 0.0f});
    in.scroll(-1.0f);
    in.scroll(-0.5f);
    EXPECT_EQ(in.axis("Mouse X"), 0.0f) << "nothing before the frame begins";
    in.advance_frame();
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), -1.5f);
    // An axis that none of the queued events feed reads as zero.
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    // A frame without events sets the axes back to zero; they hold the movement of one frame, not
    // a running total.
    in.advance_frame();
    EXPECT_EQ(in.axis("Mouse X"), 0.0f);
    EXPECT_EQ(in.axis("Mouse Y"), 0.0f);
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 0.0f);
}

TEST(Input, EngineAppliesEventsBeforeTheFramesHooks) {
    Engine engine;
    test::Probe& p = engine.create_object("o").add_component<test::Probe>();
    std::vector<std::string> seen;
    p.on_hook = [&](test::Probe&, std::string_view hook) {
        // Hooks with other names return before touching seen. It is declared after engine and so
        // destroyed first, which matters for any hook that runs while the engine is torn down.
        if (hook != "start" && hook != "update") return;
        // Looked up anew in every hook; the result may be null, so it is tested before the phase
        // is read.
        const Touch* t = engine.input().find_touch(0);
        seen.push_back(std::string(hook) + (t && t->phase == TouchPhase::began ? ":began" : ":none") +
                       (engine.input().key_pressed("f") ? ":f" : ""));
    };
    engine.input().touch_down(0, {1.0f, 2.0f});
    engine.input().key_down("f");
    engine.step(1.0 / 60.0);
    // In the second step start does not run again, the touch has moved on from began, and the key
    // is held but no longer newly pressed, so only "update:none" is added.
    engine.step(1.0 / 60.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"start:began:f", "update:began:f", "update:none"}));
}

}  // namespace
}  // namespace bv
