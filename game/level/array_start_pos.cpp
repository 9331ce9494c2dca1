/*
 * Exposes a level's goals, limits and spawn points as named fields, then on awake puts the player
 * rig at the level's start. The fields are only stored here for other level components to read;
 * the start position is the one value this code acts on.
 */
#include "game/level/array_start_pos.h"

#include "engine/core/engine.h"

namespace game {

BV_DEFINE_COMPONENT(array_start_pos)

void array_start_pos::describe(bv::Describe<array_start_pos>& d) {
    d.field("array_enemy_pos", &array_start_pos::array_enemy_pos);
    d.field("level_elements", &array_start_pos::level_elements);
    d.field("player_start_pos", &array_start_pos::player_start_pos);
    d.field("rot_x_limits", &array_start_pos::rot_x_limits);
    d.field("should_not_fog", &array_start_pos::should_not_fog);
    d.field("require_score", &array_start_pos::require_score);
    d.field("more_than_rings", &array_start_pos::more_than_rings);
    d.field("total_bullets", &array_start_pos::total_bullets);
    d.field("save_bullets", &array_start_pos::save_bullets);
    d.field("total_time", &array_start_pos::total_time);
    d.field("star_time", &array_start_pos::star_time);
    d.field("more_than_value", &array_start_pos::more_than_value);
}

// Only the position is copied, once, on awake. If the start point is unset or no object is tagged
// "Player", the rig stays where it is.
void array_start_pos::awake() {
    bv::GameObject* start = player_start_pos.get();
    bv::GameObject* player = engine().find_with_tag("Player");
    // The rig keeps its own rotation: the touch look sets the view from rot_x_limits.
    if (start && player) player->transform().set_position(start->transform().position());
}

}  // namespace game
