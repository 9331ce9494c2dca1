// Materials: how a surface looks. A main colour and texture plus named colour and float
// properties that shaders look up ("_TintColor", "_Tint", "_Rotation"). Bundled materials are
// JSON files content/materials/NAME.json, named in content as "@material:NAME":
//   {"shader": "unlit", "color": [1, 0, 0], "texture": "crate",
//    "colors": {"_TintColor": [1, 1, 1, 0.5]}, "floats": {"_Rotation": 0}}
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/codec.h"
#include "engine/core/types.h"

namespace bv {

using ColorProperties = std::map<std::string, Color, std::less<>>;
using FloatProperties = std::map<std::string, float, std::less<>>;

struct Material {
    static constexpr const char* kAssetKind = "material";
    // Shaders name the main colour "_Color"; it reads and writes main_color, so code may use
    // either spelling and both see the same value.
    static constexpr std::string_view kMainColor = "_Color";

    std::string name;
    std::string shader = "standard";
    Color main_color{1.0f};
    std::string main_texture;  // a texture name; empty for none
    ColorProperties colors;
    FloatProperties floats;

    [[nodiscard]] bool has_color(std::string_view property) const;
    [[nodiscard]] Color color(std::string_view property, Color fallback = Color{1.0f}) const;
    void set_color(std::string_view property, const Color& value);
    [[nodiscard]] bool has_float(std::string_view property) const;
    [[nodiscard]] float get_float(std::string_view property, float fallback = 0.0f) const;
    void set_float(std::string_view property, float value);
};

// What one renderer changes on top of its shared material, so that tinting one box leaves every
// other box with the same material alone. Same JSON form as a material, without "shader".
struct MaterialOverrides {
    std::optional<Color> main_color;
    std::optional<std::string> main_texture;
    ColorProperties colors;
    FloatProperties floats;

    [[nodiscard]] bool empty() const;
    void apply_to(Material& material) const;
};

// Reads the JSON form; an unknown key or a bad value throws ContentError naming it.
[[nodiscard]] Material parse_material(const Json& j, std::string name);
[[nodiscard]] Json material_json(const Material& material);

// A material file; throws ContentError with the file and the reason.
[[nodiscard]] std::shared_ptr<const Material> load_material_file(const std::filesystem::path& file, std::string name);

// A material field: "@material:NAME" copies the asset, an object is a material written in place.
// Written back in place, so dumps show the live values.
template <>
struct Codec<Material> {
    static void read(const Json& j, Material& v, LoadContext& ctx);
    static Json write(const Material& v);
};

template <>
struct Codec<MaterialOverrides> {
    static void read(const Json& j, MaterialOverrides& v, LoadContext& ctx);
    static Json write(const MaterialOverrides& v);
};

}  // namespace bv
