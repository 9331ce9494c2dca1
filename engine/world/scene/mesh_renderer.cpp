/*
 * Resolves a renderer's look from two layers: its own overrides first, then the shared material,
 * or a plain default when no asset is set. The setters write to the overrides alone, so other
 * renderers with the same asset keep their look. The single-value getters check one property in
 * each layer, while effective_material() merges the whole set into a copy.
 */
#include "engine/world/scene/mesh_renderer.h"

#include <array>

namespace bv {

namespace {
// Indexed by the numeric value of MeshShape, so both lists must keep the same order: "cylinder" is
// entry 2 and value 2.
constexpr std::array<std::string_view, 7> kMeshNames{"box", "sphere", "cylinder", "capsule", "plane", "quad", "disc"};
}

std::span<const std::string_view> enum_names(MeshShape) { return kMeshNames; }

BV_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("mesh", &MeshRenderer::mesh);
    d.field("material", &MeshRenderer::material);
    d.field("overrides", &MeshRenderer::overrides);
    d.field("cast_shadows", &MeshRenderer::cast_shadows);
    d.field("receive_shadows", &MeshRenderer::receive_shadows);
}

const Material& MeshRenderer::shared_material() const {
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    static const Material kWhite = [] {
        Material m;
        m.name = "default";
        return m;
    }();
    return material ? *material.get() : kWhite;
}

Material MeshRenderer::effective_material() const {
    Material m = shared_material();
    overrides.apply_to(m);
    return m;
}

Color MeshRenderer::color() const {
    return overrides.main_color ? *overrides.main_color : shared_material().main_color;
}

void MeshRenderer::set_color(const Color& color) { overrides.main_color = color; }

std::string MeshRenderer::texture() const {
    return overrides.main_texture ? *overrides.main_texture : shared_material().main_texture;
}

void MeshRenderer::set_texture(std::string texture) { overrides.main_texture = std::move(texture); }

Color MeshRenderer::material_color(std::string_view property) const {
    // The main colour's override lives in its own optional, not in the map, so a map lookup would
    // miss a value set through set_color().
    if (property == Material::kMainColor) return color();
    if (auto it = overrides.colors.find(property); it != overrides.colors.end()) return it->second;
    return shared_material().color(property);
}

void MeshRenderer::set_material_color(std::string_view property, const Color& color) {
    if (property == Material::kMainColor)
        set_color(color);
    else
        overrides.colors.insert_or_assign(std::string(property), color);
}

float MeshRenderer::material_float(std::string_view property) const {
    // An override counts even when it is 0, since presence in the map decides and not the value.
    if (auto it = overrides.floats.find(property); it != overrides.floats.end()) return it->second;
    return shared_material().get_float(property);
}

void MeshRenderer::set_material_float(std::string_view property, float value) {
    overrides.floats.insert_or_assign(std::string(property), value);
}

}  // namespace bv
