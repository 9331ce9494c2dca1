// The touch look on the player object (tag "Player"): a finger down on the aim area (on no
// button, slider or panel over it) raises the rifle ("make_true_late_update" to "gun"); when the raise is done the scope goes up
// ("zoom_pressed", "enable_time_bar" to "zoom_panel"); dragging turns the view with a small
// wobble; lifting fires ("shoot_pressed") and the view swings back to the level's start yaw.
// Acts only while the HUD plays (Mode 0), no golden shot runs and the tutorial allows it.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Animator;
class Image;
struct Touch;
}  // namespace bv

namespace game {

class InGameGUI;

class MouseLook : public bv::Component {
    BV_COMPONENT(MouseLook)

    enum RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

    static float sensitivity;

    void awake() override;
    void start() override;
    void fixed_update() override;
    void update() override;

    void donot_aim() { do_aim = false; }
    void do_aim_now() { do_aim = true; }
    void do_not_move() { do_not_move_bool = true; }
    void tut_end_com() { tut_end = true; }
    void time_up();

    RotationAxes axes = MouseXAndY;
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    float minimumX = -360.0f;
    float maximumX = 360.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    float rotationY = 0.0f;
    float rotationX = 0.0f;
    float rotationXtemp = 0.0f;
    float rotationYtemp = 0.0f;
    bv::Ref<bv::Image> touch_moving_tex;
    float noiseX = 0.1f;
    float noiseY = 0.1f;
    float noisedeltaX = 0.0f;
    float noisedeltaY = 0.0f;
    bv::Ref<bv::Animator> anim_controller;
    std::string aim;
    bool is_flag_ignore_limit = false;
    float start_x_rot_value = 35.0f;
    float x_max_limit = 0.0f;
    float x_min_limit = 0.0f;
    float y_min_limit = 0.0f;
    float y_max_limit = 0.0f;
    bool check_for_anim_com = false;
    bool once = true;
    bv::Ref<InGameGUI> gui_script;
    bool zoom = false;
    bv::Ref<bv::GameObject> slider_obj;
    bv::Ref<bv::Image> slider_tex;
    int slider_finger_id = -1;
    bv::Ref<bv::GameObject> time_script;  // the object of the steady-aim timer
    bool do_aim = true;
    bool do_not_move_bool = false;
    bool tut_end = true;

private:
    [[nodiscard]] bool playing() const;
    // False when a touch on the zoom slider stopped the handling.
    bool handle_touches(float step);
    void clamp_targets();
    void aim_end();
    void lower_scope();
    // Ends an aim without the shot.
    void cancel_aim();
    void wobble_x();
    void wobble_y();
    [[nodiscard]] float ease(float shown, float target) const;
    [[nodiscard]] bool tutorial_pending() const;
    void send_to_tag(std::string_view tag, bv::MessageId name);

    // Each touch event counts once: the frame whose touches were handled, and the frame of the
    // latest physics step (a frame can have none, or several).
    std::int64_t touches_frame_ = -1;
    std::int64_t fixed_frame_ = -1;
};

}  // namespace game
