/*
 * Slow motion and the shared flag begin in awake, but the bullet moves only after "start_moving";
 * the target, object and score messages must have come before it arrives. From then on update
 * advances speed_lerper from 0 to 1 and places the bullet on the line between start_position and
 * final_target. The first part is paced by the camera clip's length, the rest by increase_speed.
 * arrive ends the effect and passes control to the camera, which clears the flag later.
 */
#include "game/weapon/golden_effect_controller.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/world/animation/animation.h"
#include "game/weapon/bullet_manager.h"

namespace game {

// One flag for all golden bullets: set in awake, cleared by goBack_to_player::finish or by
// golden_bullet_setter when a level starts.
bool golden_effect_controller::is_golden_bullet = false;

namespace {
constexpr float kSlowMotion = 0.5f;
// Measured in normalized clip time: the camera is let go at 95 percent of its clip.
constexpr float kReleaseFraction = 0.95f;
constexpr float kCamClipSpeed = 3.0f;
}  // namespace

BV_DEFINE_COMPONENT(golden_effect_controller)

void golden_effect_controller::describe(bv::Describe<golden_effect_controller>& d) {
    d.static_field("is_golden_bullet", &golden_effect_controller::is_golden_bullet);
    d.field("cam_object", &golden_effect_controller::cam_object);
    d.field("speed_of_bullet", &golden_effect_controller::speed_of_bullet);
    d.field("final_target", &golden_effect_controller::final_target);
    d.field("final_gb", &golden_effect_controller::final_gb);
    d.field("bullet_damage_value", &golden_effect_controller::bullet_damage_value);
    d.field("start_movement", &golden_effect_controller::start_movement);
    d.field("once", &golden_effect_controller::once);
    d.field("zoom_panel", &golden_effect_controller::zoom_panel);
    d.field("final_score_to_add", &golden_effect_controller::final_score_to_add);
    d.field("cam_anim", &golden_effect_controller::cam_anim);
    d.field("speed_lerper", &golden_effect_controller::speed_lerper);
    d.field("time_of_lerper", &golden_effect_controller::time_of_lerper);
    d.field("start_position", &golden_effect_controller::start_position);
    d.field("increase_speed", &golden_effect_controller::increase_speed);
    d.message<&golden_effect_controller::set_final_target>("set_final_target");
    d.message<&golden_effect_controller::set_final_gb>("set_final_gb");
    d.message<&golden_effect_controller::set_final_score>("set_final_score");
    d.message<&golden_effect_controller::start_moving>("start_moving");
}

void golden_effect_controller::awake() {
    bv::Engine::set_time_scale(kSlowMotion);
    is_golden_bullet = true;
}

void golden_effect_controller::on_enable() { send_to(game_object(), "play_fire_sound"); }

void golden_effect_controller::start() {
    bv::Engine& e = engine();
    if (bv::GameObject* announcer = e.find_with_tag("interactive_sound")) send_to(*announcer, "play_golden_shot");
    if (!cam_anim)
        if (bv::GameObject* cam = cam_object.get()) cam_anim = cam->get_component<bv::Animation>();
    // Must be taken before time_of_lerper is overwritten with the clip length below: the default
    // 0.25 gives a released pace of 0.5 s for a whole path.
    increase_speed = 2.0f * time_of_lerper;
    if (bv::Animation* anim = cam_anim.get()) {
        time_of_lerper = anim->length(kCamClip);
        anim->set_speed(kCamClip, kCamClipSpeed);
    }
    speed_of_bullet = 5.0f;
    // The path is measured from this fixed point, so the bullet has to be at the muzzle by its
    // first frame.
    start_position = transform().position();
}

void golden_effect_controller::set_final_target(bv::Vec3 target) {
    final_target = target;
    transform().look_at(target);
}

void golden_effect_controller::set_final_gb(bv::GameObject* target) {
    // A null target is ignored and an earlier one stays.
    if (target) final_gb = target;
}

void golden_effect_controller::set_final_score(int score) { final_score_to_add = score; }

void golden_effect_controller::start_moving() {
    start_movement = true;
    send_to(game_object(), "fade_out");
    bv::Engine::set_time_scale(kSlowMotion);
    // golden_bullet_starter sends this message from its own start, so the lookup is repeated here
    // and does not depend on which component starts first.
    if (!cam_anim)
        if (bv::GameObject* cam = cam_object.get()) cam_anim = cam->get_component<bv::Animation>();
    if (bv::Animation* anim = cam_anim.get()) (void)anim->cross_fade(kCamClip, 0.01f);
}

void golden_effect_controller::update() {
    // Nothing moves while the game is paused at time scale 0. arrived_ keeps a further update from
    // delivering the score twice.
    if (!(bv::Engine::time_scale() > 0.0f) || !start_movement || arrived_) return;
    const float dt = delta_time();
    if (!once)
        if (const bv::Animation* anim = cam_anim.get(); anim && anim->normalized_time(kCamClip) >= kReleaseFraction) {
            once = true;
            release_camera();
            if (bv::Animation* a = cam_anim.get()) a->stop();
            // Only the pace changes; speed_lerper is kept, so the bullet does not jump.
            time_of_lerper = increase_speed;
        }
    // A clip of no length would stall the flight; such a bullet goes at the released pace.
    const float pace = time_of_lerper > 0.0f ? time_of_lerper : increase_speed;
    // Pace is the time for a whole path: with a 3 s clip a step of 0.03 s adds 0.01, and after
    // release at 0.5 s it adds 0.06. With no usable pace at all, adding 1 finishes the flight in
    // this frame.
    speed_lerper += pace > 0.0f ? dt / pace : 1.0f;
    // If something else changed the time scale, it eases back instead of snapping: from 1 to 0.5
    // takes 5 s of accumulated dt.
    bv::Engine::set_time_scale(bv::move_towards(bv::Engine::time_scale(), kSlowMotion, 0.1f * dt));
    transform().set_position(bv::lerp(start_position, final_target, speed_lerper));
    // The end of the path always ends the effect: a target destroyed in flight gets no score, but
    // the level must not stay in slow motion with the camera stuck on the bullet.
    if (speed_lerper >= 1.0f) arrive();
}

void golden_effect_controller::release_camera() {
    // The parent check makes a second call harmless and leaves alone a camera that now hangs on
    // another object.
    bv::GameObject* cam = cam_object.get();
    if (cam && cam->parent() == &game_object()) cam->set_parent(nullptr, true);
}

void golden_effect_controller::arrive() {
    arrived_ = true;
    bv::Engine& e = engine();
    if (bv::GameObject* target = final_gb.get(); target && target->compare_tag("shooting_target")) {
        bullet_damage_value = bullet_manager::Instance(e).bullet_damage_capacity;
        send_to(*target, "bullet_hit_score", final_score_to_add);
    }
    // Restored before the camera sets off, since its return is stepped by delta_time.
    bv::Engine::set_time_scale(1.0f);
    send_to(game_object(), "play_hit_sound");
    // The camera must outlive the bullet to fly back, even when no clip released it.
    release_camera();
    // is_golden_bullet stays set here on purpose of the hand-over: the camera clears it when its
    // return ends.
    if (bv::GameObject* cam = cam_object.get()) send_to(*cam, "start_backing", &game_object());
    if (bv::GameObject* player = e.find_with_tag("Player")) send_to(*player, "finish_zoom");
    e.destroy(game_object());
}

}  // namespace game
