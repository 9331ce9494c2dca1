/*
 * Describes the surface tag and gives its enum values their names.
 */
#include "game/presentation/MaterialType.h"

#include <array>

namespace game {

BV_DEFINE_COMPONENT(MaterialType)

std::span<const std::string_view> enum_names(MaterialTypeEnum) {
    // Names follow the declaration order of MaterialTypeEnum, with the spellings used there.
    static constexpr std::array<std::string_view, 10> kNames{"Plaster", "Metall",   "Folliage", "Rock",  "Wood",
                                                             "Brick",   "Concrete", "Dirt",     "Glass", "Water"};
    return kNames;
}

void MaterialType::describe(bv::Describe<MaterialType>& d) { d.field("TypeOfMaterial", &MaterialType::TypeOfMaterial); }

}  // namespace game
