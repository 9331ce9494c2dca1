// Tags a surface with the kind of material it is made of, for effects that differ by surface.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/named_enum.h"

namespace game {

enum class MaterialTypeEnum { Plaster, Metall, Folliage, Rock, Wood, Brick, Concrete, Dirt, Glass, Water };
[[nodiscard]] std::span<const std::string_view> enum_names(MaterialTypeEnum);

}  // namespace game

namespace bv {
BV_NAMED_ENUM_CODEC(game::MaterialTypeEnum)
}  // namespace bv

namespace game {

class MaterialType : public bv::Component {
    BV_COMPONENT(MaterialType)

    MaterialTypeEnum TypeOfMaterial = MaterialTypeEnum::Plaster;
};

}  // namespace game
