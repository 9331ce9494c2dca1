/*
 * Runs a countdown from the engine clock and turns it into bar fill, colours and messages to
 * tagged objects. Activation sets the end time and clears the one-time flags, update() derives the
 * time left and fires each threshold once, and on_disable() brings music, overlay and breathing
 * sound back to rest. temp_time holds the full length while total_time becomes the time left. The
 * first on_enable() runs before start(), which reads the overlay's own colour and sets the real
 * length.
 */
#include "game/weapon/time_controller_for_shoot.h"

#include "engine/core/engine.h"
#include "engine/world/animation/animator.h"
#include "engine/world/ui/image.h"
#include "game/level/GameManager.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/guided_golden_shot.h"

namespace game {

BV_DEFINE_COMPONENT(time_controller_for_shoot)

void time_controller_for_shoot::describe(bv::Describe<time_controller_for_shoot>& d) {
    d.field("is_game_ended", &time_controller_for_shoot::is_game_ended);
    d.field("total_time", &time_controller_for_shoot::total_time);
    d.field("init_time", &time_controller_for_shoot::init_time);
    d.field("end_time", &time_controller_for_shoot::end_time);
    d.field("time_change_at", &time_controller_for_shoot::time_change_at);
    d.field("zoom_in_time_start", &time_controller_for_shoot::zoom_in_time_start);
    d.field("temp_time", &time_controller_for_shoot::temp_time);
    d.field("level_no", &time_controller_for_shoot::level_no);
    d.field("loading_image", &time_controller_for_shoot::loading_image);
    d.field("break_point_tf", &time_controller_for_shoot::break_point_tf);
    d.field("break_point_sf", &time_controller_for_shoot::break_point_sf);
    d.field("default_color", &time_controller_for_shoot::default_color);
    d.field("one_time_green", &time_controller_for_shoot::one_time_green);
    d.field("one_time_red", &time_controller_for_shoot::one_time_red);
}

namespace {
// The warning overlay: a picture with an animator, both normally off.
bv::GameObject* overlay(bv::Engine& e) { return e.find_with_tag("damage"); }
}  // namespace

// Level 0 gives 15 seconds and level 60 gives 15 - 4.98 = 10.02; the result stays positive up to
// level 180, which gives 0.06.
float time_controller_for_shoot::full_time(int level) { return static_cast<float>(15.0 - 0.083 * level); }

void time_controller_for_shoot::tell(const char* tag, bv::MessageId message) {
    // When no object carries the tag, the message is dropped silently, so the timer also runs in a
    // scene without sound or music objects.
    if (bv::GameObject* o = engine().find_with_tag(tag)) send_to(*o, message);
}

void time_controller_for_shoot::set_bar_colour(const bv::Color& colour) {
    if (bv::Image* bar = loading_image.get()) bar->color = colour;
}

void time_controller_for_shoot::set_overlay_colour(const bv::Color& colour) {
    if (bv::GameObject* o = overlay(engine()))
        if (bv::Image* picture = o->get_component<bv::Image>()) picture->color = colour;
}

void time_controller_for_shoot::show_overlay(bool shown) {
    bv::GameObject* o = overlay(engine());
    if (!o) return;
    if (bv::Animator* anim = o->get_component<bv::Animator>()) anim->set_enabled(shown);
    if (bv::Image* picture = o->get_component<bv::Image>()) picture->set_enabled(shown);
}

void time_controller_for_shoot::start() {
    tell("breath_sound", "play_green_sound");
    tell("ingame_music", "decrease_vol");
    if (bv::GameObject* o = overlay(engine()))
        if (const bv::Image* picture = o->get_component<bv::Image>()) default_color = picture->color;
    // Set even when no overlay was found; default_color then keeps its field value.
    default_read_ = true;
    level_no = GameManager::level_no;
    total_time = full_time(level_no);
    const float now = static_cast<float>(time());
    init_time = now;
    end_time = now + total_time;
    // The full length is kept apart because update() overwrites total_time, and the bar needs an
    // unchanged divisor.
    temp_time = total_time;
    // For a 12 second countdown these are 3 and 6 seconds left.
    break_point_tf = total_time / 100.0f * 25.0f;
    break_point_sf = total_time / 100.0f * 50.0f;
}

void time_controller_for_shoot::on_enable() {
    tell("breath_sound", "play_green_sound");
    tell("ingame_music", "decrease_vol");
    // Clearing both flags lets the yellow and red steps fire again in this activation.
    one_time_green = false;
    one_time_red = false;
    set_bar_colour(kGreen);
    is_game_ended = false;
    // Before the first frame temp_time is still 0; start() sets the real end time right after.
    total_time = full_time(GameManager::level_no);
    const float now = static_cast<float>(time());
    init_time = now;
    // On later activations temp_time still holds the length stored by start(), so the countdown
    // begins again in full.
    end_time = now + temp_time;
    break_point_tf = temp_time / 100.0f * 25.0f;
    break_point_sf = temp_time / 100.0f * 50.0f;
    // The first activation comes before the overlay's own colour has been read: painting it then
    // would replace the authored colour for good.
    if (default_read_) set_overlay_colour(default_color);
}

void time_controller_for_shoot::update() {
    // The end time is not moved on: a golden shot only holds the bar's display still.
    if (golden_effect_controller::is_golden_bullet || guided_golden_shot::is_auto_shot) return;
    // Taken from the clock rather than summed per frame, so the time spent in a held golden shot
    // comes off in one step on the next update.
    total_time = end_time - static_cast<float>(time());
    // The test avoids dividing by zero while no length has been set.
    if (bv::Image* bar = loading_image.get()) bar->set_fill_amount(temp_time > 0.0f ? total_time / temp_time : 0.0f);

    // With 15 seconds, yellow comes at 7.5 left and red at 3.75. This branch only recolours the
    // overlay; the yellow one switches it on.
    if (total_time <= break_point_tf && !one_time_red) {
        set_bar_colour(kRed);
        set_overlay_colour(kRed);
        tell("breath_sound", "change_sound");
        one_time_red = true;
    } else if (total_time <= break_point_sf && !one_time_green) {
        set_bar_colour(kYellow);
        show_overlay(true);
        set_overlay_colour(kYellow);
        one_time_green = true;
    }

    // The flag keeps "time_up" to one message per activation.
    if (total_time <= 0.0f && !is_game_ended) {
        is_game_ended = true;
        tell("Player", "time_up");
        game_object().set_active(false);
        set_overlay_colour(default_color);
        tell("ingame_music", "increase_vol");
        show_overlay(false);
        tell("breath_sound", "stop_sound");
    }
}

// Also serves when the bar is hidden before zero. The overlay's colour is left as it is here, and
// on_enable() repaints it.
void time_controller_for_shoot::on_disable() {
    tell("ingame_music", "increase_vol");
    show_overlay(false);
    tell("breath_sound", "stop_sound");
}

}  // namespace game
