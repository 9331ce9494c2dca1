#include "game/game_types.h"

#include "engine/core/describe.h"
#include "game/weapon/Damage.h"
#include "game/weapon/DamageManager.h"
#include "game/weapon/Explosion.h"
#include "game/weapon/ExplosionObject.h"
#include "game/weapon/FlashLight.h"
#include "game/weapon/MoverBullet.h"
#include "game/weapon/MoverMissile.h"

namespace game {

// Projectiles, their damage and the effects of blasts.
void register_combat_types(bv::TypeRegistry& registry) {
    registry.add<Damage>();
    registry.add<DamageManager>();
    registry.add<MoverMissile>();
    registry.add<MoverBullet>();
    registry.add<Explosion>();
    registry.add<ExplosionObject>();
    registry.add<FlashLight>();
}

}  // namespace game
