// The rules a level record (array_start_pos) must meet to be playable: enough spawn points, a
// start point, a whole-second level time with the time star inside it, and goals that the
// bullets can reach. `brenvale check` and the level starter apply the same rules.
#pragma once

#include <string>
#include <vector>

#include "engine/core/codec.h"

namespace game {

// What is wrong with the record's content fields (the component's own defaults stand in for
// what they leave out), one line per problem, each starting with the field's name; empty when
// the record is playable.
[[nodiscard]] std::vector<std::string> level_record_problems(const bv::Json& fields);

}  // namespace game
