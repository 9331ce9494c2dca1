/*
 * Describes a light's colour, intensity and shadow mode as named fields and takes its direction
 * from the transform.
 */
#include "engine/world/scene/light.h"

#include <array>

#include "engine/core/game_object.h"

namespace bv {

namespace {
// Must stay in the order of the LightShadows values.
constexpr std::array<std::string_view, 3> kShadowNames{"none", "hard", "soft"};
}

std::span<const std::string_view> enum_names(LightShadows) { return kShadowNames; }

BV_DEFINE_COMPONENT(Light)

void Light::describe(Describe<Light>& d) {
    d.field("color", &Light::color);
    d.field("intensity", &Light::intensity);
    d.field("shadows", &Light::shadows);
}

Vec3 Light::direction() const { return transform().forward(); }

}  // namespace bv
