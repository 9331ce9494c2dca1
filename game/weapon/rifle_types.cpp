/*
 * Passes twelve component classes to the registry supplied by the caller, with one `add` call per
 * class and no state kept between calls. target_controller and the cal_board_score it reads are
 * both in the list; the aim timer and the scope overlay are not.
 */
#include "game/game_types.h"

#include "engine/core/describe.h"
#include "game/progression/game_data.h"
#include "game/weapon/CharacterMotor.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/FPSInputController.h"
#include "game/weapon/Gun.h"
#include "game/weapon/GunHanddle.h"
#include "game/weapon/MouseLook.h"
#include "game/weapon/ZoomInOut.h"
#include "game/weapon/cal_board_score.h"
#include "game/weapon/golden_bullet_setter.h"
#include "game/weapon/guided_golden_shot.h"
#include "game/weapon/target_controller.h"

namespace game {

// The rifle, its aim, the target boards and the shared weapon data.
void register_rifle_types(bv::TypeRegistry& registry) {
    // Each class is named as a template argument, so its header has to be included above.
    registry.add<game_data>();
    registry.add<guided_golden_shot>();
    registry.add<golden_bullet_setter>();
    registry.add<Gun>();
    registry.add<GunHanddle>();
    registry.add<FPSInputController>();
    registry.add<MouseLook>();
    registry.add<ZoomInOut>();
    registry.add<cal_board_score>();
    registry.add<target_controller>();
    registry.add<FPSController>();
    registry.add<CharacterMotor>();
}

}  // namespace game
