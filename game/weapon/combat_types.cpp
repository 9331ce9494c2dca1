/*
 * Enters the launcher, projectile, damage and blast components in the registry it is given. A new
 * type of this group needs both its header among the includes and a line in the function. Other
 * components of this folder, such as ZoomInOut and breath_sound, are not entered here.
 */
#include "game/game_types.h"

#include "engine/core/describe.h"
#include "game/weapon/AILook.h"
#include "game/weapon/Damage.h"
#include "game/weapon/DamageManager.h"
#include "game/weapon/Explosion.h"
#include "game/weapon/ExplosionObject.h"
#include "game/weapon/FlashLight.h"
#include "game/weapon/MoverBullet.h"
#include "game/weapon/MoverMissile.h"
#include "game/weapon/TankHUD.h"
#include "game/weapon/WeaponController.h"
#include "game/weapon/WeaponLauncher.h"
#include "game/weapon/launcher_sight.h"
#include "game/weapon/play_animation.h"

namespace game {

// The player's launchers, projectiles, their damage and the effects of blasts.
void register_combat_types(bv::TypeRegistry& registry) {
    registry.add<Damage>();
    registry.add<DamageManager>();
    registry.add<MoverMissile>();
    registry.add<MoverBullet>();
    registry.add<Explosion>();
    registry.add<ExplosionObject>();
    registry.add<FlashLight>();
    registry.add<WeaponController>();
    // Only the concrete launcher is entered; its base WeaponBase has no line in this list.
    registry.add<WeaponLauncher>();
    registry.add<play_animation>();
    registry.add<TankHUD>();
    registry.add<AILook>();
    registry.add<launcher_sight>();
}

}  // namespace game
