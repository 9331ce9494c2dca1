/*
 * Adds the component classes of this directory to the registry the caller passes in. Each add call
 * is a template on the class itself, so the full header must be included above, and a misspelt
 * class stops the build rather than failing at run time. A new component here needs both an
 * include and an add line. The struct ease_curve has no entry because it is not a component, only
 * a value held in the fields of others.
 */
#include "engine/core/describe.h"
#include "game/game_types.h"
#include "game/presentation/AS_SoundOnHit.h"
#include "game/presentation/AtmoXfade.h"
#include "game/presentation/Boundary.h"
#include "game/presentation/CameraInfo.h"
#include "game/presentation/CharacterMotorMovingPlatform.h"
#include "game/presentation/DrawWaypoint_seen.h"
#include "game/presentation/FPSParticleSystemScaler.h"
#include "game/presentation/HUDFPS.h"
#include "game/presentation/MaterialType.h"
#include "game/presentation/MenuGUI.h"
#include "game/presentation/animation_acc_time.h"
#include "game/presentation/class_of_trans.h"
#include "game/presentation/curve_fadeout.h"
#include "game/presentation/curve_fadeout_image.h"
#include "game/presentation/diable_after.h"
#include "game/presentation/disbale_parent.h"
#include "game/presentation/infinite_object.h"
#include "game/presentation/look_at_player.h"
#include "game/presentation/popup_scaling.h"
#include "game/presentation/remove_parent.h"
#include "game/presentation/rotate.h"
#include "game/presentation/scratch_effect.h"
#include "game/presentation/testing1.h"
#include "game/presentation/testing_fro_anim.h"

namespace game {

// Small behaviours the content attaches to panels, icons and props, scene effects and
// development aids.
void register_presentation_types(bv::TypeRegistry& registry) {
    registry.add<rotate>();
    registry.add<diable_after>();
    registry.add<popup_scaling>();
    // The two fades share helper functions, but neither derives from the other, so each needs its
    // own entry.
    registry.add<curve_fadeout>();
    registry.add<curve_fadeout_image>();
    registry.add<scratch_effect>();
    registry.add<animation_acc_time>();
    registry.add<disbale_parent>();
    registry.add<remove_parent>();
    // Like testing_fro_anim below, this type overrides no callbacks and is registered for its data
    // alone.
    registry.add<class_of_trans>();
    registry.add<testing_fro_anim>();
    registry.add<MaterialType>();
    registry.add<Boundary>();
    registry.add<CameraInfo>();
    registry.add<CharacterMotorMovingPlatform>();
    registry.add<AtmoXfade>();
    registry.add<AS_SoundOnHit>();
    registry.add<look_at_player>();
    registry.add<testing1>();
    registry.add<infinite_object>();
    registry.add<HUDFPS>();
    registry.add<MenuGUI>();
    registry.add<FPSParticleSystemScaler>();
    registry.add<DrawWaypoint_seen>();
}

}  // namespace game
