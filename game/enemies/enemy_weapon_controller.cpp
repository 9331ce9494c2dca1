/*
 * Fires at the player's recorded position once can_fire is set, either by start_firing or by
 * update finding the player near enough. shoot limits the rate, and a weapon with has_rocket
 * alternates between bursts of rockets and bullets, chosen at random. fire creates the projectile
 * and gives it its target; can_fire_change ends a burst and draws the next kind. The fields
 * fire_rocket_on and fire_rate change together, so that the interval matches the projectile.
 */
#include "game/enemies/enemy_weapon_controller.h"

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/world/scene/camera.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/level/InGameGUI.h"

namespace game {

BV_DEFINE_COMPONENT(enemy_weapon_controller)

void enemy_weapon_controller::describe(bv::Describe<enemy_weapon_controller>& d) {
    d.field("player", &enemy_weapon_controller::player);
    d.field("player_pos", &enemy_weapon_controller::player_pos);
    d.field("counter", &enemy_weapon_controller::counter);
    d.field("can_fire", &enemy_weapon_controller::can_fire);
    d.field("next_fire_time", &enemy_weapon_controller::next_fire_time);
    d.field("simple_fire_rate", &enemy_weapon_controller::simple_fire_rate);
    d.field("rocket_fire_rate", &enemy_weapon_controller::rocket_fire_rate);
    d.field("fire_rocket_on", &enemy_weapon_controller::fire_rocket_on);
    d.field("number_of_fire", &enemy_weapon_controller::number_of_fire);
    d.field("gui_script", &enemy_weapon_controller::gui_script);
    d.field("bullet_counter", &enemy_weapon_controller::bullet_counter);
    d.field("fire_rate", &enemy_weapon_controller::fire_rate);
    d.field("min_distance", &enemy_weapon_controller::min_distance);
    d.field("bullet_prefab", &enemy_weapon_controller::bullet_prefab);
    d.field("bullet_pos", &enemy_weapon_controller::bullet_pos);
    d.field("has_rocket", &enemy_weapon_controller::has_rocket);
    d.field("rocket_prefab", &enemy_weapon_controller::rocket_prefab);
    d.message<&enemy_weapon_controller::start_firing>("start_firing");
    d.message<&enemy_weapon_controller::shoot>("shoot");
    d.message<&enemy_weapon_controller::can_fire_change>("can_fire_change");
}

// An even draw between 0 and 1. The same kind can come up again, so bursts do not strictly take
// turns.
void enemy_weapon_controller::pick_rockets_or_bullets() {
    fire_rocket_on = random_int(0, 1) == 1;
    fire_rate = fire_rocket_on ? rocket_fire_rate : simple_fire_rate;
}

void enemy_weapon_controller::start() {
    bv::Engine& e = engine();
    if (bv::GameObject* p = e.find_with_tag("Player")) {
        player = p;
        // Taken once: turning and aiming use this position, while the range check in update reads
        // the player's current one.
        player_pos = p->transform().position();
    }
    if (has_rocket) {
        // The authored fire_rate has to be saved before the draw below overwrites it, or the
        // bullet interval would be lost after the first rocket burst.
        simple_fire_rate = fire_rate;
        rocket_fire_rate = kRocketInterval;
        pick_rockets_or_bullets();
    }
    if (bv::GameObject* hud = e.find_with_tag("ingamegui")) gui_script = hud->get_component<InGameGUI>();
}

void enemy_weapon_controller::update() {
    if (const InGameGUI* gui = gui_script.get(); gui && gui->Mode != InGameGUI::kModePlaying) return;
    transform().look_at(player_pos);
    // Nothing in this class clears can_fire, so once in range the weapon keeps firing even if the
    // player moves away.
    if (can_fire) {
        shoot();
        return;
    }
    // The range is measured on one frame in five, which is enough for a one-time trigger.
    if (++counter < 5) return;
    counter = 0;
    const bv::GameObject* p = player.get();
    if (!p) return;
    // Measured from the topmost parent, so a weapon mounted on a larger object uses that object's
    // position and not its own.
    const float distance = glm::distance(p->transform().position(), game_object().root()->transform().position());
    if (distance < min_distance) can_fire = true;
}

void enemy_weapon_controller::start_firing() { can_fire = true; }

bv::GameObject* enemy_weapon_controller::fire(const bv::Asset<bv::Template>& projectile) {
    const bv::Template* made = projectile.get();
    // Without a template nothing is made, and the null result tells shoot that there is no rocket
    // to turn.
    if (!made) return nullptr;
    const bv::Vec3 muzzle = bullet_pos ? bullet_pos->transform().position() : transform().position();
    bv::GameObject& copy = bv::instantiate(engine(), *made, muzzle, bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    // The offset is a whole number from 0 to 3 on x and on y, so shots scatter to one side of the
    // recorded position and hit it exactly in one case out of 16.
    const bv::Vec3 aim =
        player_pos + bv::Vec3(static_cast<float>(random_int(0, 3)), static_cast<float>(random_int(0, 3)), 0.0f);
    if (enemy_bullet_mover* mover = copy.get_component<enemy_bullet_mover>()) mover->target = aim;
    return &copy;
}

void enemy_weapon_controller::shoot() {
    const auto now = static_cast<float>(time());
    // Despite its name, next_fire_time holds the time of the last shot. After a shot at 10 with a
    // fire_rate of 2, the next one leaves on the first frame later than 12. The "shoot" message
    // passes through the same limit.
    if (!(now > next_fire_time + fire_rate)) return;
    next_fire_time = now;
    if (!has_rocket) {
        fire(bullet_prefab);
        return;
    }
    if (fire_rocket_on) {
        if (bv::GameObject* rocket = fire(rocket_prefab))
            if (const enemy_bullet_mover* mover = rocket->get_component<enemy_bullet_mover>())
                rocket->transform().look_at(mover->target);
        // Counted even if no rocket could be made, so a missing template does not keep the weapon
        // in the rocket burst for good.
        ++number_of_fire;
        can_fire_change(kRocketsPerBurst);
        return;
    }
    fire(bullet_prefab);
    ++number_of_fire;
    can_fire_change(kBulletsPerBurst);
    // The increment follows the comparison, so the camera is told on the first bullet of this
    // weapon and not again. Weapons without rockets return earlier and do not send it.
    if (bullet_counter++ == 0)
        if (bv::Camera* cam = bv::main_camera(engine())) send_to(cam->game_object(), "play_under_heavy_fire");
}

void enemy_weapon_controller::can_fire_change(int max) {
    // Until the burst has reached max the current kind goes on. On reaching it the count restarts
    // at zero before the new draw, so the next burst gets its full length.
    if (number_of_fire < max) return;
    number_of_fire = 0;
    pick_rockets_or_bullets();
}

}  // namespace game
