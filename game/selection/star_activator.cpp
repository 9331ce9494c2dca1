/*
 * Shows as many star objects as the number received: with three stars and a value of 2, entries 0
 * and 1 are shown and entry 2 is hidden.
 */
#include "game/selection/star_activator.h"

#include <cstddef>

#include "game/level/scene_lookup.h"

namespace game {

BV_DEFINE_COMPONENT(star_activator)

void star_activator::describe(bv::Describe<star_activator>& d) {
    d.field("stars", &star_activator::stars);
    // level_selection_locking sends this message by its text name, so the two strings must stay
    // the same.
    d.message<&star_activator::activate_stars>("activate_stars");
}

void star_activator::activate_stars(int max_stars) {
    for (std::size_t j = 0; j < stars.size(); ++j) set_shown(stars[j], max_stars >= static_cast<int>(j) + 1);
}

}  // namespace game
