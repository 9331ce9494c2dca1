/*
 * Starts a delayed destroy or a hide routine on each activation, as `is_destroy` chooses. Both
 * delays are in seconds, and only the one for the chosen branch is used.
 */
#include "game/presentation/diable_after.h"

#include "engine/core/engine.h"

namespace game {

BV_DEFINE_COMPONENT(diable_after)

void diable_after::describe(bv::Describe<diable_after>& d) {
    d.field("is_destroy", &diable_after::is_destroy);
    d.field("disable_after", &diable_after::disable_after);
    d.field("destroy_after", &diable_after::destroy_after);
}

void diable_after::on_enable() {
    // Each activation starts a fresh timer; the previous one died with the deactivation.
    if (is_destroy)
        engine().destroy(game_object(), destroy_after);
    else
        start_routine(hide_later(disable_after));
}

bv::Routine diable_after::hide_later(float seconds) {
    co_await bv::seconds(seconds);
    game_object().set_active(false);
}

// Hiding does not send this message, only destruction does; the player may already be gone by
// then.
void diable_after::on_destroy() {
    if (bv::GameObject* player = engine().find_with_tag("Player")) send_to(*player, "enable_the_cam");
}

}  // namespace game
