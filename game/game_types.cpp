#include "game/game_types.h"

#include "engine/core/describe.h"

namespace game {

void register_game_types(bv::TypeRegistry& registry) {}

}  // namespace game
