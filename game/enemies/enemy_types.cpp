/*
 * Makes the enemy components known to the type registry, one add call per component class. The add
 * calls are templates over the classes, which is why their full headers are included here.
 */
#include "game/game_types.h"

#include "engine/core/describe.h"
#include "game/enemies/air_strike_caller.h"
#include "game/enemies/air_strike_movement.h"
#include "game/enemies/curveMove.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_damage_manager.h"
#include "game/enemies/enemy_spawner.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/enemies/health_bar_controller.h"
#include "game/enemies/move_btmlinear_pts.h"
#include "game/enemies/player_damage_controller.h"
#include "game/enemies/Spawner.h"
#include "game/enemies/test_enemy_script.h"

namespace game {

// Enemy soldiers, their waves, paths and fire, the air strike and the player's health.
void register_enemy_types(bv::TypeRegistry& registry) {
    // A new enemy component needs its header above and a line in this list. enemy_spawner and
    // Spawner are two separate classes, so neither entry stands in for the other.
    registry.add<enemy_controller>();
    registry.add<health_bar_controller>();
    registry.add<enemy_damage_manager>();
    registry.add<test_enemy_script>();
    registry.add<enemy_weapon_controller>();
    registry.add<enemy_bullet_mover>();
    registry.add<player_damage_controller>();
    registry.add<enemy_spawner>();
    registry.add<Spawner>();
    registry.add<air_strike_movement>();
    registry.add<air_strike_caller>();
    registry.add<move_btmlinear_pts>();
    registry.add<curveMove>();
}

}  // namespace game
