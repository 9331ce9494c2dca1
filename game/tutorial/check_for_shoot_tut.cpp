/*
 * Checks each frame whether the screen centre rests on the tutorial's ring, and reports it once.
 * The static is_hitted is the switch: while it is true update() returns at once, other code clears
 * it to start a watch, and a match sets it again before the player and the tutorial are told.
 */
#include "game/tutorial/check_for_shoot_tut.h"

#include "engine/core/engine.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/scene/camera.h"
#include "game/tutorial/ingame_tutorial.h"
#include "game/weapon/ring_score.h"
#include "game/weapon/target_controller.h"

namespace game {

// Shared by all instances. Starting as true keeps the watch idle until it is asked for.
bool check_for_shoot_tut::is_hitted = true;

BV_DEFINE_COMPONENT(check_for_shoot_tut)

void check_for_shoot_tut::describe(bv::Describe<check_for_shoot_tut>& d) {
    d.static_field("is_hitted", &check_for_shoot_tut::is_hitted);
    d.field("in_game_tut_script", &check_for_shoot_tut::in_game_tut_script);
}

void check_for_shoot_tut::update() {
    if (is_hitted) return;
    bv::Camera* cam = bv::main_camera(engine());
    if (!cam) return;
    // Integer halves of the screen, as the look's own centre is.
    const bv::Vec2 centre{static_cast<float>(engine().screen_width() / 2),
                          static_cast<float>(engine().screen_height() / 2)};
    const bv::Ray ray = cam->screen_point_to_ray(centre);
    // Layer 8 holds what the watch sees through.
    constexpr std::uint32_t kWatchLayers = static_cast<std::uint32_t>(-257);
    // As a mask, -257 has every bit set except bit 8, whose value is 256. An object on another
    // layer can still block the view: a hit without the target tag ends this frame's check.
    std::optional<bv::RaycastHit> hit =
        bv::raycast(engine(), ray.origin, ray.direction * 2000.0f, 2000.0f, kWatchLayers);
    if (!hit || !hit->object || hit->object->tag() != "shooting_target") return;
    const target_controller* target = hit->object->get_component<target_controller>();
    if (!target || target->bullet_hit_at(hit->point.x, hit->point.y, hit->point.z) != rings::kTutorialAim) return;
    // Set before the messages go out, so a receiver that clears the flag for a new watch is not
    // overruled.
    is_hitted = true;
    if (bv::GameObject* player = engine().find_with_tag("Player")) send_to(*player, "do_not_move");
    if (ingame_tutorial* tut = in_game_tut_script.get()) tut->aim_tut_com();
}

}  // namespace game
