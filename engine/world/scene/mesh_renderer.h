// Draws a built-in shape (box, sphere, ...) with a material. The material asset is shared by every
// renderer naming it; colour, texture and named properties set through a renderer go into that
// renderer's own overrides, so tinting one target leaves the others as they were.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/world/scene/material.h"
#include "engine/world/scene/named_enum.h"

namespace bv {

enum class MeshShape { box, sphere, cylinder, capsule, plane, quad, disc };
[[nodiscard]] std::span<const std::string_view> enum_names(MeshShape);
BV_NAMED_ENUM_CODEC(MeshShape)

class MeshRenderer : public Component {
    BV_COMPONENT(MeshRenderer)

    static constexpr std::string_view kTintColor = "_TintColor";

    MeshShape mesh = MeshShape::box;
    Asset<Material> material;
    MaterialOverrides overrides;
    bool cast_shadows = true;
    bool receive_shadows = true;

    // The asset, or a plain white material when none is set.
    [[nodiscard]] const Material& shared_material() const;
    // What this renderer draws with: the shared material with its overrides applied.
    [[nodiscard]] Material effective_material() const;

    [[nodiscard]] Color color() const;
    void set_color(const Color& color);
    [[nodiscard]] std::string texture() const;
    void set_texture(std::string texture);
    [[nodiscard]] Color material_color(std::string_view property) const;
    void set_material_color(std::string_view property, const Color& color);
    [[nodiscard]] float material_float(std::string_view property) const;
    void set_material_float(std::string_view property, float value);
    // Back to the shared material's looks.
    void clear_overrides() { overrides = {}; }
};

}  // namespace bv
