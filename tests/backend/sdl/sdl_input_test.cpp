// Window events into the engine's input, on synthetic SDL events: no window is opened.
#include "backend/sdl/sdl_input.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

// Positions are in window points with y running down, as SDL reports them. A device number of 0
// stands for an ordinary mouse here; SDL_TOUCH_MOUSEID marks the mouse events SDL makes up from
// touches.
[[nodiscard]] SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// The relative movement is passed in separately and not worked out from the position, so a caller
// has to keep the two consistent. A negative dy means upwards.
[[nodiscard]] SDL_Event mouse_motion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.which = which;
    return e;
}

// A nonzero repeat marks the key events that the system sends while a key is held down.
[[nodiscard]] SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse, whose
// positions are in points.
[[nodiscard]] SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Each test gets a fresh mapper and input. Events go through map_ into input_, and the tests look
// at the result after advance_frame, which is when touches and key changes appear.
class SdlInputMapping : public testing::Test {
protected:
    // A window of 640 x 400 points over a 1280 x 800 pixel drawable, as on a high-density screen.
    void SetUp() override { map_.set_sizes(Vec2{640, 400}, Vec2{1280, 800}); }

    // Drops the result of feed, which tells whether the event did anything; the one test that
    // cares calls map_.feed directly.
    void feed(const SDL_Event& e) { (void)map_.feed(input_, e); }
    // Starts a new frame before looking, so every call uses one up. Calling it twice for one event
    // would move a touch on to its next phase.
    const Touch* frame_touch(int finger) {
        input_.advance_frame();
        return input_.find_touch(finger);
    }

    SdlInput map_;
    Input input_;
};

TEST_F(SdlInputMapping, LeftMouseIsFingerZeroThroughPressDragAndRelease) {
    // The drawable has two pixels per point, so x is 100 * 2 = 200 and y is 800 - 50 * 2 = 700.
    feed(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 50));
    const Touch* t = frame_touch(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::began);
    // Window y runs down, screen y up; points scale to pixels.
    EXPECT_EQ(t->position, Vec2(200, 700));

    // The new position is 110 * 2 = 220 and 800 - 40 * 2 = 720. The relative y of -10 changes sign
    // on the way, in step with the flipped position.
    feed(mouse_motion(110, 40, 10, -10));
    t = frame_touch(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::moved);
    EXPECT_EQ(t->position, Vec2(220, 720));
    EXPECT_GT(input_.axis("Mouse X"), 0.0f);
    EXPECT_GT(input_.axis("Mouse Y"), 0.0f) << "moving the mouse up raises Mouse Y";

    feed(mouse_button(SDL_MOUSEBUTTONUP, 110, 40));
    t = frame_touch(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::ended);
    // An ended touch is still reported for the one frame in which it ended and is gone in the
    // next.
    input_.advance_frame();
    EXPECT_EQ(input_.touch_count(), 0);

    // Moving without a button held moves the pointer axes only; other buttons are no touch.
    feed(mouse_motion(120, 40, -5, 0));
    feed(mouse_button(SDL_MOUSEBUTTONDOWN, 120, 40, SDL_BUTTON_RIGHT));
    input_.advance_frame();
    EXPECT_EQ(input_.touch_count(), 0);
    EXPECT_LT(input_.axis("Mouse X"), 0.0f);
}

TEST_F(SdlInputMapping, KeysByLowerCaseNameWheelAsScrollRepeatsIgnored) {
    feed(key(SDL_KEYDOWN, SDLK_SPACE));
    feed(key(SDL_KEYDOWN, SDLK_f));
    feed(key(SDL_KEYDOWN, SDLK_LSHIFT));
    // A wheel y below zero is a turn towards the user and keeps its sign as a scroll value.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    feed(wheel);
    input_.advance_frame();
    EXPECT_TRUE(input_.key_pressed("space"));
    EXPECT_TRUE(input_.key_pressed("f"));
    EXPECT_TRUE(input_.key("left shift"));
    EXPECT_LT(input_.axis("Mouse ScrollWheel"), 0.0f);

    // The press was already seen in the frame before, so the key is now merely held. A repeat
    // taken as a press would set key_pressed again.
    feed(key(SDL_KEYDOWN, SDLK_f, 1));
    input_.advance_frame();
    EXPECT_TRUE(input_.key("f"));
    EXPECT_FALSE(input_.key_pressed("f")) << "a key repeat is not a new press";
    feed(key(SDL_KEYUP, SDLK_f));
    input_.advance_frame();
    EXPECT_TRUE(input_.key_released("f"));
    EXPECT_FALSE(input_.key("f"));
}

TEST_F(SdlInputMapping, RealTouchesGetFreeFingersAndTheirMouseEchoIsIgnored) {
    // The finger lands at 0.5 * 1280 = 640 and 800 - 0.25 * 800 = 600. The mouse event after it is
    // the same spot in points, 320 / 640 and 100 / 400; counted as a touch, it would make three
    // instead of two.
    feed(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    feed(mouse_button(SDL_MOUSEBUTTONDOWN, 320, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    feed(finger(SDL_FINGERDOWN, 78, 0.1f, 0.9f));
    input_.advance_frame();
    ASSERT_EQ(input_.touch_count(), 2);
    ASSERT_NE(input_.find_touch(0), nullptr);
    EXPECT_EQ(input_.find_touch(0)->position, Vec2(640, 600));
    ASSERT_NE(input_.find_touch(1), nullptr);

    feed(finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    // Two frames are needed: the first reports finger 0 as ended and the second drops it. Finger
    // 78 still holds number 1, so the new touch gets 0, the lowest free number.
    input_.advance_frame();
    input_.advance_frame();
    feed(finger(SDL_FINGERDOWN, 79, 0.2f, 0.2f));
    input_.advance_frame();
    ASSERT_NE(input_.find_touch(0), nullptr) << "a lifted finger's number is given out again";
    EXPECT_EQ(input_.find_touch(0)->phase, TouchPhase::began);
}

TEST_F(SdlInputMapping, ReleaseAllCancelsHeldFingersAndLiftsHeldKeys) {
    feed(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 100));
    feed(key(SDL_KEYDOWN, SDLK_w));
    input_.advance_frame();
    // The touch ends as cancelled and not as ended, so game code can tell a forced release from a
    // real one. Like any event, it shows after the next frame begins.
    map_.release_all(input_);
    input_.advance_frame();
    ASSERT_NE(input_.find_touch(0), nullptr);
    EXPECT_EQ(input_.find_touch(0)->phase, TouchPhase::cancelled);
    EXPECT_FALSE(input_.key("w"));
    // The button's later release finds nothing held.
    EXPECT_FALSE(map_.feed(input_, mouse_button(SDL_MOUSEBUTTONUP, 100, 100)));
}

}  // namespace
}  // namespace bv
