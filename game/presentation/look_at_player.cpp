/*
 * Looks the player up once at start, then turns by a fixed share per frame, so the speed follows
 * the frame rate.
 */
#include "game/presentation/look_at_player.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(look_at_player)

void look_at_player::describe(bv::Describe<look_at_player>& d) { d.field("player", &look_at_player::player); }

void look_at_player::start() { player = engine().find_with_tag("Player"); }

void look_at_player::update() {
    if (!player) return;
    bv::Transform& t = transform();
    const bv::Quat toward = bv::look_rotation(player->transform().position() - t.position());
    // A 90 degree turn has 81 degrees left after one frame and 72.9 after two.
    t.set_rotation(bv::slerp(t.rotation(), toward, kTurnPerFrame));
}

}  // namespace game
