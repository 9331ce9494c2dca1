// Registers every game component type, so content files can name them.
#pragma once

namespace bv {
class TypeRegistry;
}

namespace game {
void register_game_types(bv::TypeRegistry& registry);
}
