/*
 * Runs the draw on two flags: its own keeps update working, the one on WeaponController tells the
 * holder that a draw is in progress. on_enable sets both and finish clears both, whichever way the
 * model is drawn.
 */
#include "game/weapon/play_animation.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/world/animation/animation.h"
#include "game/weapon/WeaponController.h"

namespace game {

namespace {
constexpr std::string_view kDrawClip = "start_anim";
constexpr float kDrawFade = 0.01f;
}  // namespace

BV_DEFINE_COMPONENT(play_animation)

void play_animation::describe(bv::Describe<play_animation>& d) {
    d.field("play_anim", &play_animation::play_anim);
    d.field("weapon_controller", &play_animation::weapon_controller);
    d.field("target_euler_angle", &play_animation::target_euler_angle);
    d.field("start_angle", &play_animation::start_angle);
    d.field("anim", &play_animation::anim);
}

void play_animation::on_enable() {
    play_anim = true;
    // Looked up again at each showing; if no holder is found, the earlier reference stays.
    if (bv::GameObject* holder = engine().find_with_tag("weapon_controller"))
        weapon_controller = holder->get_component<WeaponController>();
    if (WeaponController* c = weapon_controller.get()) c->play_anim = true;
    if (bv::Animation* a = anim.get())
        a->cross_fade(kDrawClip, kDrawFade);
    else
        transform().set_local_euler_angles(start_angle);
}

void play_animation::finish() {
    play_anim = false;
    if (WeaponController* c = weapon_controller.get()) c->play_anim = false;
}

void play_animation::update() {
    if (!play_anim) return;
    if (const bv::Animation* a = anim.get()) {
        // A clip that never started counts as finished too, so the holder is not kept waiting.
        if (!a->is_playing(kDrawClip)) finish();
        return;
    }
    bv::Transform& t = transform();
    const bv::Vec3 now = t.local_euler_angles();
    // The last 5 degrees are snapped: a turn from 90 to 0 about one axis moves for about 0.85 s at
    // 100 degrees a second, then jumps to rest.
    if (glm::distance(now, target_euler_angle) > kSettleWithin && now != target_euler_angle) {
        t.set_local_euler_angles(bv::move_towards(now, target_euler_angle, kTurnSpeed * delta_time()));
    } else {
        t.set_local_euler_angles(target_euler_angle);
        finish();
    }
}

}  // namespace game
