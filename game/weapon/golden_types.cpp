#include "game/game_types.h"

#include "engine/core/describe.h"
#include "game/audio/ingame_music.h"
#include "game/level/store_item_controller.h"
#include "game/weapon/ShellDrop.h"
#include "game/weapon/breath_sound.h"
#include "game/weapon/bullet_manager.h"
#include "game/weapon/change_texture_weapon.h"
#include "game/weapon/clip_size_manager.h"
#include "game/weapon/disable_cam.h"
#include "game/weapon/enable_time_for_shoot.h"
#include "game/weapon/fade_in_out.h"
#include "game/weapon/goBack_to_player.h"
#include "game/weapon/golden_bullet_sounds.h"
#include "game/weapon/golden_bullet_starter.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/player_bullet_mover.h"
#include "game/weapon/simple_bullet_remove_parent.h"
#include "game/weapon/time_controller_for_shoot.h"
#include "game/weapon/zoom_overlay.h"

namespace game {

// The golden bullet, the steady-aim timer, the rifle's visuals and the in-level consumables.
void register_golden_types(bv::TypeRegistry& registry) {
    // The golden bullet and its camera.
    registry.add<golden_effect_controller>();
    registry.add<golden_bullet_starter>();
    registry.add<golden_bullet_sounds>();
    registry.add<fade_in_out>();
    registry.add<goBack_to_player>();
    registry.add<bullet_manager>();
    // The steady-aim timer, the breath and the music it ducks.
    registry.add<enable_time_for_shoot>();
    registry.add<time_controller_for_shoot>();
    registry.add<zoom_overlay>();
    registry.add<breath_sound>();
    registry.add<ingame_music>();
    // The rifle's visuals.
    registry.add<player_bullet_mover>();
    registry.add<simple_bullet_remove_parent>();
    registry.add<clip_size_manager>();
    registry.add<change_texture_weapon>();
    registry.add<disable_cam>();
    registry.add<ShellDrop>();
    // Consumables.
    registry.add<store_item_controller>();
}

}  // namespace game
