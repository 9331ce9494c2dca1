/*
 * Subtracts each "damage_is" amount from total_health and requests removal at zero or below, so
 * overkill needs no clamping; with 30 left, a hit of 50 leaves -20 and removes the object.
 */
#include "game/enemies/enemy_damage_manager.h"

#include "engine/core/engine.h"

namespace game {

BV_DEFINE_COMPONENT(enemy_damage_manager)

void enemy_damage_manager::describe(bv::Describe<enemy_damage_manager>& d) {
    d.field("total_health", &enemy_damage_manager::total_health);
    d.message<&enemy_damage_manager::damage_is>("damage_is");
}

void enemy_damage_manager::damage_is(float damage_amount) {
    total_health -= damage_amount;
    if (total_health <= 0.0f) engine().destroy(game_object());
}

}  // namespace game
