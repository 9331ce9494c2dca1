/*
 * Turns touches and the mouse into yaw and pitch, and one finger's press, drag and lift into an
 * aim and a shot. Input moves the targets (rotationXtemp, rotationYtemp) and the shown angles ease
 * after them. fixed_update() swings to the start yaw first and passes touches to handle_touches()
 * only once that is done; update() covers frames without a physics step, follows the mouse while
 * zoomed and raises the scope. An aim leaves through aim_end(), time_up() or cancel_aim(), each of
 * which clears is_flag_ignore_limit and so starts the swing again.
 */
#include "game/weapon/MouseLook.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/world/animation/animator.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/event_system.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/ui_rect.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/array_start_pos.h"
#include "game/progression/game_data.h"
#include "game/progression/progress_keys.h"
#include "game/tutorial/check_for_shoot_tut.h"
#include "game/weapon/Gun.h"
#include "game/weapon/golden_effect_controller.h"

namespace game {

// Shared by every instance. It scales touch drags only; the mouse path in update() does not use
// it.
float MouseLook::sensitivity = 1.0f;

namespace {

bool on_picture(const bv::Ref<bv::Image>& picture, bv::Vec2 point) {
    const bv::Image* image = picture.get();
    return image && bv::ui_screen_rect(image->game_object()).contains(point);
}

// A touch starts an aim only where the aim area itself takes it: one that begins on a button, a
// slider or a panel drawn over it belongs to the UI (a press on the pause button must not fire).
bool starts_aim(bv::Engine& engine, const bv::Ref<bv::Image>& aim_area, bv::Vec2 point) {
    // on_picture() has to come first: it is false for an empty reference, which keeps the
    // dereferences after it off a null picture.
    return on_picture(aim_area, point) && aim_area->is_active_and_enabled() &&
           !bv::ui_owns_touch(engine, point, &aim_area->game_object());
}

// A cancelled touch counts as a lift, so with the scope up it fires just as a lifted finger does.
bool ended(const bv::Touch& t) { return t.phase == bv::TouchPhase::ended || t.phase == bv::TouchPhase::cancelled; }

// The steady-aim timer belongs to another part of the game: it is found by its type's name.
bv::GameObject* find_by_type_name(bv::Engine& engine, std::string_view type_name) {
    const bv::TypeInfo* type = bv::TypeRegistry::instance().find(type_name);
    if (!type) return nullptr;
    for (const auto& o : engine.objects()) {
        if (!o->active_in_hierarchy() || o->destroy_requested()) continue;
        for (const auto& c : o->components())
            if (&c->type() == type) return o.get();
    }
    return nullptr;
}

}  // namespace

BV_DEFINE_COMPONENT(MouseLook)

void MouseLook::describe(bv::Describe<MouseLook>& d) {
    d.static_field("sensitivity", &MouseLook::sensitivity);
    d.field("axes", &MouseLook::axes);
    d.field("sensitivityX", &MouseLook::sensitivityX);
    d.field("sensitivityY", &MouseLook::sensitivityY);
    d.field("minimumX", &MouseLook::minimumX);
    d.field("maximumX", &MouseLook::maximumX);
    d.field("minimumY", &MouseLook::minimumY);
    d.field("maximumY", &MouseLook::maximumY);
    d.field("rotationY", &MouseLook::rotationY);
    d.field("rotationX", &MouseLook::rotationX);
    d.field("rotationXtemp", &MouseLook::rotationXtemp);
    d.field("rotationYtemp", &MouseLook::rotationYtemp);
    d.field("touch_moving_tex", &MouseLook::touch_moving_tex);
    d.field("noiseX", &MouseLook::noiseX);
    d.field("noiseY", &MouseLook::noiseY);
    d.field("noisedeltaX", &MouseLook::noisedeltaX);
    d.field("noisedeltaY", &MouseLook::noisedeltaY);
    d.field("anim_controller", &MouseLook::anim_controller);
    d.field("aim", &MouseLook::aim);
    d.field("is_flag_ignore_limit", &MouseLook::is_flag_ignore_limit);
    d.field("start_x_rot_value", &MouseLook::start_x_rot_value);
    d.field("x_max_limit", &MouseLook::x_max_limit);
    d.field("x_min_limit", &MouseLook::x_min_limit);
    d.field("y_min_limit", &MouseLook::y_min_limit);
    d.field("y_max_limit", &MouseLook::y_max_limit);
    d.field("check_for_anim_com", &MouseLook::check_for_anim_com);
    d.field("once", &MouseLook::once);
    d.field("gui_script", &MouseLook::gui_script);
    d.field("zoom", &MouseLook::zoom);
    d.field("slider_obj", &MouseLook::slider_obj);
    d.field("slider_tex", &MouseLook::slider_tex);
    d.field("slider_finger_id", &MouseLook::slider_finger_id);
    d.field("time_script", &MouseLook::time_script);
    d.field("do_aim", &MouseLook::do_aim);
    d.field("do_not_move_bool", &MouseLook::do_not_move_bool);
    d.field("tut_end", &MouseLook::tut_end);
    d.message<&MouseLook::donot_aim>("donot_aim");
    d.message<&MouseLook::do_aim_now>("do_aim_now");
    d.message<&MouseLook::do_not_move>("do_not_move");
    d.message<&MouseLook::tut_end_com>("tut_end_com");
    d.message<&MouseLook::time_up>("time_up");
}

void MouseLook::awake() {
    is_flag_ignore_limit = false;
    start_x_rot_value = 35.0f;
}

void MouseLook::start() {
    bv::Engine& e = engine();
    time_script = find_by_type_name(e, "time_controller_for_shoot");
    if (bv::GameObject* env = e.find_with_tag("env"))
        if (const array_start_pos* record = env->get_component<array_start_pos>()) {
            // The record holds the maximum in x, the minimum in y and the start yaw in z: (60,
            // -20, 10) allows -20 to 60 and starts at 10.
            minimumX = record->rot_x_limits.y;
            maximumX = record->rot_x_limits.x;
            start_x_rot_value = record->rot_x_limits.z;
        }
    // Saved before the range is widened below; the other way round the level's own limits would be
    // lost. fixed_update() puts them back when the swing ends, and clamp_targets() uses them
    // directly.
    x_min_limit = minimumX;
    x_max_limit = maximumX;
    y_min_limit = minimumY;
    y_max_limit = maximumY;
    // The opening swing to the start yaw must not be held back by the level's limits.
    minimumX = -360.0f;
    maximumX = 360.0f;
    minimumY = 0.0f;
    maximumY = 40.0f;
    if (bv::GameObject* hud = e.find_with_tag("ingamegui")) gui_script = hud->get_component<InGameGUI>();
    if (GameManager::level_no != 0) {
        // More ist_damage means a steadier view: 1 gives noise 0.2 and 0.125, 3 gives 0.1 and
        // 0.075. Level 0 has no wobble.
        const auto d = static_cast<float>(game_data::Instance(e).ist_damage - 1);
        noiseX = 0.2f - 0.05f * d;
        noiseY = 0.125f - 0.025f * d;
    } else {
        noiseX = 0.0f;
        noiseY = 0.0f;
    }
    if (tutorial_pending()) tut_end = false;
}

// Without a HUD this is false, so neither the swing nor any touch is handled.
bool MouseLook::playing() const {
    const InGameGUI* gui = gui_script.get();
    return gui && gui->Mode == InGameGUI::kModePlaying;
}

// A missing setting reads as 0 and so counts as a tutorial still to be done.
bool MouseLook::tutorial_pending() const { return engine().settings().get_int(progress::tutorial, 0) == 0; }

float MouseLook::ease(float shown, float target) const {
    // Closes a third of the gap per call at normal speed: from 0 towards 30 it gives 10, then
    // about 16.7. At time scale 0.5 it closes a sixth, and at 0 the angle stands still. The step
    // is per call, not per second.
    return shown + bv::Engine::time_scale() * (target - shown) / 3.0f;
}

// Drifts noisedeltaX one hundredth of the way towards a random goal on each call. As r / 5 stays
// within 2 either way, noiseX = 0.2 keeps the goal within 0.4. wobble_y() uses the sine, so the
// two axes do not swell together.
void MouseLook::wobble_x() {
    const auto t = static_cast<float>(time());
    const auto r = static_cast<float>(random_int(-10, 9));
    noisedeltaX += bv::Engine::time_scale() * ((noiseX * std::cos(t) * r / 5.0f - noisedeltaX) / 100.0f);
}

void MouseLook::wobble_y() {
    const auto t = static_cast<float>(time());
    const auto r = static_cast<float>(random_int(-10, 9));
    noisedeltaY += bv::Engine::time_scale() * ((noiseY * std::sin(t) * r / 5.0f - noisedeltaY) / 100.0f);
}

void MouseLook::fixed_update() {
    const std::int64_t frame = engine().frame_count();
    // Recorded before the early return, so update() can tell a frame with a physics step from one
    // without.
    fixed_frame_ = frame;
    if (golden_effect_controller::is_golden_bullet || !playing()) return;
    const float step = engine().fixed_delta_time();
    bv::Transform& view = transform();

    if (!is_flag_ignore_limit) {
        // Turns at 300 degrees a second. With a step of 0.02 s that is 6 degrees: from 60 to a
        // start yaw of 35 it passes 54, 48, 42 and 36 and arrives on the fifth step.
        rotationXtemp = bv::move_towards(rotationXtemp, start_x_rot_value, 300.0f * step);
        rotationX = rotationXtemp;
        rotationY = ease(rotationY, rotationYtemp);
        rotationY = bv::clamp(rotationY, minimumY, maximumY);
        rotationX = bv::clamp(rotationX, minimumX, maximumX);
        view.set_local_rotation(bv::slerp(view.local_rotation(), bv::euler(rotationY, rotationX, 0.0f), 100.0f * step));
        // The exact comparison relies on move_towards() ending on the target value itself. Only
        // now do the level's limits come back; touches are handled from the next step on.
        if (rotationXtemp == start_x_rot_value) {
            is_flag_ignore_limit = true;
            minimumX = x_min_limit;
            maximumX = x_max_limit;
            minimumY = y_min_limit;
            maximumY = y_max_limit;
        }
        return;
    }
    // Touch phases last one frame; frames and physics steps do not line up one to one, so each
    // frame's touches are handled on its first physics step only (update() covers a frame that
    // has none): a tap is never lost and a drag never counted twice.
    if (tut_end && touches_frame_ != frame) {
        touches_frame_ = frame;
        if (!handle_touches(step)) return;
    }
    clamp_targets();
}

// Keeps the targets from running past the limits. With a limit of 60 and a target left at 100, the
// first 40 degrees of a drag back would not move the view.
void MouseLook::clamp_targets() {
    rotationXtemp = bv::clamp(rotationXtemp, x_min_limit, x_max_limit);
    rotationYtemp = bv::clamp(rotationYtemp, y_min_limit, y_max_limit);
}

bool MouseLook::handle_touches(float step) {
    bv::Engine& e = engine();
    const std::vector<bv::Touch>& touches = e.input().touches();
    if (touches.empty()) {
        // The tracked finger has gone without an ended phase being seen here, which is treated as
        // a lift.
        if (slider_finger_id != -1) aim_end();
    } else {
        for (const bv::Touch& t : touches) {
            const bv::GameObject* slider = slider_obj.get();
            // Stops the whole pass: this touch and those after it in the list neither start, move
            // nor end an aim, and the caller skips clamp_targets().
            if (slider && slider->active_in_hierarchy() && on_picture(slider_tex, t.position)) return false;
            // An id of -1 means no finger is aiming, so a second finger cannot take over an aim in
            // progress.
            if (do_aim && t.phase == bv::TouchPhase::began && slider_finger_id == -1 &&
                starts_aim(e, touch_moving_tex, t.position)) {
                slider_finger_id = t.finger_id;
                if (bv::Animator* a = anim_controller.get()) a->set_bool("aim", true);
                send_to_tag("gun", "make_true_late_update");
                check_for_anim_com = true;
                once = false;
            }
            if (!do_not_move_bool && t.phase == bv::TouchPhase::moved && t.finger_id == slider_finger_id &&
                axes == MouseXAndY) {
                // A narrower view turns more slowly, so zooming in gives finer aim: a field of
                // view of 60 gives 0.4, one of 15 gives 0.1. Without a main camera the previous
                // values stay.
                if (const bv::Camera* main = bv::main_camera(e))
                    sensitivityX = sensitivityY = main->field_of_view / 150.0f;
                wobble_x();
                rotationXtemp += t.delta.x * sensitivityX * sensitivity + noisedeltaX;
                rotationX = bv::clamp(ease(rotationX, rotationXtemp), minimumX, maximumX);
                wobble_y();
                rotationYtemp += t.delta.y * sensitivityY * sensitivity + noisedeltaY;
                rotationY = bv::clamp(ease(rotationY, rotationYtemp), minimumY, maximumY);
                bv::Transform& view = transform();
                view.set_local_rotation(
                    bv::slerp(view.local_rotation(), bv::euler(-rotationY, rotationX, 0.0f), 9.0f * step));
            }
            if (ended(t) && t.finger_id == slider_finger_id) aim_end();
        }
    }
    return true;
}

// Ends an aim on a lift. The shot depends on zoom: a finger lifted before the raise animation is
// done only lowers the rifle.
void MouseLook::aim_end() {
    slider_finger_id = -1;
    if (bv::Animator* a = anim_controller.get()) a->set_bool("aim", false);
    send_to_tag("gun", "make_false_late_update");
    check_for_anim_com = false;
    if (zoom) {
        lower_scope();
        send_to_tag("zoom_panel", "disable_time_bar");
        send_to_tag("Player", "shoot_pressed");
        zoom = false;
        // After a shot no new touch starts an aim until the "do_aim_now" message comes.
        do_aim = false;
        if (tutorial_pending()) send_to_tag("tut", "shoot_tut_com");
        do_not_move_bool = false;
    }
    is_flag_ignore_limit = false;
}

void MouseLook::update() {
    bv::Engine& e = engine();
    // A finger lifted while the level stood still (paused by Escape in the middle of an aim)
    // was never seen to lift: the aim is called off, or the first frame back would fire.
    if (slider_finger_id != -1 && !playing()) {
        const bv::Touch* t = e.input().find_touch(slider_finger_id);
        if (!t || ended(*t)) cancel_aim();
    }
    if (fixed_frame_ != e.frame_count() && is_flag_ignore_limit && tut_end &&
        !golden_effect_controller::is_golden_bullet && playing() && touches_frame_ != e.frame_count()) {
        touches_frame_ = e.frame_count();
        // Passes the physics step length, not the frame time, so a drag blends the rotation by the
        // same factor whichever callback handles it.
        if (handle_touches(e.fixed_delta_time())) clamp_targets();
    }

    // Runs each frame while the scope is up, even with the finger at rest, so the wobble keeps
    // moving the view. sensitivityX and sensitivityY keep the values the last drag gave them.
    if (zoom) {
        const bv::Input& in = e.input();
        wobble_x();
        rotationXtemp += in.axis("Mouse X") * sensitivityX + noisedeltaX;
        wobble_y();
        rotationYtemp += in.axis("Mouse Y") * sensitivityY + noisedeltaY;
        rotationX = ease(rotationX, rotationXtemp);
        rotationY = ease(rotationY, rotationYtemp);
        rotationY = bv::clamp(rotationY, minimumY, maximumY);
        rotationX = bv::clamp(rotationX, minimumX, maximumX);
        if (rotationX < -360.0f) rotationX += 360.0f;
        if (rotationX > 360.0f) rotationX -= 360.0f;
        bv::Transform& view = transform();
        view.set_local_rotation(
            bv::slerp(view.local_rotation(), bv::euler(-rotationY, rotationX, 0.0f), 5.0f * delta_time()));
    }

    if (check_for_anim_com) {
        const bv::Animator* a = anim_controller.get();
        // Waits for the "gun" state to play through once. A lift before that clears
        // check_for_anim_com, so the scope does not go up after the finger has left.
        if (a && a->is_in_state("gun") && a->normalized_time() >= 1.0f && !once) {
            once = true;
            if (!Gun::Zooming) send_to_tag("Player", "zoom_pressed");
            send_to_tag("zoom_panel", "enable_time_bar");
            zoom = true;
            check_for_anim_com = false;
            // The tutorial's aim watch starts looking at the crosshair from now on.
            if (tutorial_pending()) check_for_shoot_tut::is_hitted = false;
        }
    }
}

// Fires while the finger may still be down. slider_finger_id is kept, so the later lift still
// reaches aim_end(), which finds zoom false and does not fire a second time.
void MouseLook::time_up() {
    if (zoom) {
        lower_scope();
        send_to_tag("Player", "shoot_pressed");
        zoom = false;
    }
    if (bv::Animator* a = anim_controller.get()) a->set_bool("aim", false);
    is_flag_ignore_limit = false;
}

// Leaves do_aim as it was, unlike a fired shot in aim_end(), so the next touch can start a new aim
// straight away.
void MouseLook::cancel_aim() {
    slider_finger_id = -1;
    if (bv::Animator* a = anim_controller.get()) a->set_bool("aim", false);
    send_to_tag("gun", "make_false_late_update");
    check_for_anim_com = false;
    if (zoom) {
        lower_scope();
        send_to_tag("zoom_panel", "disable_time_bar");
        zoom = false;
        do_not_move_bool = false;
    }
    is_flag_ignore_limit = false;
}

// "zoom_pressed" toggles the scope: something else may have lowered it while the finger held the
// aim (a guided shot's golden bullet landing), and toggling then would raise it for good.
void MouseLook::lower_scope() {
    if (Gun::Zooming) send_to_tag("Player", "zoom_pressed");
}

void MouseLook::send_to_tag(std::string_view tag, bv::MessageId name) {
    if (bv::GameObject* o = engine().find_with_tag(tag)) send_to(*o, name);
}

}  // namespace game
