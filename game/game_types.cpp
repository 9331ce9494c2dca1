/*
 * Enters component classes into a type registry: the audio and level classes named here directly,
 * the other areas through one register function each.
 */
#include "game/game_types.h"

#include "engine/core/describe.h"
#include "game/audio/GameManager1.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/array_start_pos.h"
#include "game/level/dest_positions.h"
#include "game/level/double_coins.h"
#include "game/level/env_component_toner.h"
#include "game/level/env_start_meta.h"
#include "game/level/game_starter.h"
#include "game/level/level_success.h"
#include "game/level/on_enable_anim.h"
#include "game/level/player_start.h"
#include "game/level/sky_box_rotation.h"
#include "game/level/time_controller.h"

namespace game {

// A new component class in the level folder needs an include above and an add line here before
// content can name it; a class of another area goes into that area's own function.
void register_game_types(bv::TypeRegistry& registry) {
    // Audio.
    registry.add<GameManager1>();
    // Level flow.
    registry.add<GameManager>();
    registry.add<game_starter>();
    registry.add<array_start_pos>();
    registry.add<dest_positions>();
    registry.add<player_start>();
    registry.add<double_coins>();
    registry.add<InGameGUI>();
    registry.add<time_controller>();
    registry.add<level_success>();
    registry.add<on_enable_anim>();
    registry.add<env_start_meta>();
    registry.add<env_component_toner>();
    registry.add<sky_box_rotation>();
    // From here on the calls need only the declarations in game_types.h, so the component headers
    // of these areas are not included.
    register_rifle_types(registry);
    register_golden_types(registry);
    register_tutorial_types(registry);
    register_presentation_types(registry);
    register_audio_types(registry);
    register_combat_types(registry);
    register_enemy_types(registry);
    register_promotion_types(registry);
    register_menu_types(registry);
    register_store_types(registry);
    register_armory_types(registry);
    register_selection_types(registry);
    register_analytics_types(registry);
}

}  // namespace game
