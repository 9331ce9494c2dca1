/*
 * The first copy to wake sets a static flag that nothing here clears, so later copies go even if
 * the first has since been destroyed.
 */
#include "game/presentation/infinite_object.h"

#include "engine/core/engine.h"

namespace game {

BV_DEFINE_COMPONENT(infinite_object)

bool infinite_object::objCreated = false;

void infinite_object::describe(bv::Describe<infinite_object>& d) {
    d.static_field("objCreated", &infinite_object::objCreated);
}

void infinite_object::awake() {
    if (objCreated) {
        engine().destroy(game_object());
        return;
    }
    game_object().set_survives_scene_changes(true);
    objCreated = true;
}

}  // namespace game
