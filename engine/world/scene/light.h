// A directional light, like the sun: it shines along its object's forward axis with a colour and
// an intensity, and may cast shadows. Position does not matter, only rotation.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/world/scene/named_enum.h"

namespace bv {

enum class LightShadows { none, hard, soft };
[[nodiscard]] std::span<const std::string_view> enum_names(LightShadows);
BV_NAMED_ENUM_CODEC(LightShadows)

class Light : public Component {
    BV_COMPONENT(Light)

    Color color{1.0f, 0.957f, 0.839f, 1.0f};
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::none;

    // The direction the light travels, unit length.
    [[nodiscard]] Vec3 direction() const;
};

}  // namespace bv
