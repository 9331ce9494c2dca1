// Registers every game component type, so content files can name them.
#pragma once

namespace bv {
class TypeRegistry;
}

namespace game {
void register_game_types(bv::TypeRegistry& registry);

// One per area, each in its own folder; register_game_types calls them all.
void register_rifle_types(bv::TypeRegistry& registry);
void register_golden_types(bv::TypeRegistry& registry);
void register_tutorial_types(bv::TypeRegistry& registry);
void register_presentation_types(bv::TypeRegistry& registry);
void register_audio_types(bv::TypeRegistry& registry);
void register_combat_types(bv::TypeRegistry& registry);
void register_enemy_types(bv::TypeRegistry& registry);
void register_promotion_types(bv::TypeRegistry& registry);
void register_menu_types(bv::TypeRegistry& registry);
void register_store_types(bv::TypeRegistry& registry);
void register_armory_types(bv::TypeRegistry& registry);
void register_selection_types(bv::TypeRegistry& registry);
void register_analytics_types(bv::TypeRegistry& registry);
}  // namespace game
