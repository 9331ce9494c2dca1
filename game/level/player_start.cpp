/*
 * Registers the component and exposes its three fields under their own names, so that authored
 * scene data can fill them.
 */
#include "game/level/player_start.h"

namespace game {

BV_DEFINE_COMPONENT(player_start)

void player_start::describe(bv::Describe<player_start>& d) {
    d.field("level_no", &player_start::level_no);
    d.field("start_positions_script", &player_start::start_positions_script);
    d.field("mission_start_transform", &player_start::mission_start_transform);
}

}  // namespace game
