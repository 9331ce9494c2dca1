/*
 * Turns JSON into materials and sets of overrides, and writes both back. One reader, read_surface,
 * serves both: it checks the keys and passes values to the targets in a SurfaceKeys, which for
 * overrides has no shader. Each caller fills a local object, then moves a "_Color" entry into the
 * main colour, and only then hands the result over, so a ContentError leaves the destination as it
 * was. Errors gain context on the way out: the key first, then, for a material file, its path.
 */
#include "engine/world/scene/material.h"

#include "engine/content/description.h"

namespace bv {

namespace {

// Material files hold plain values only; a reference in one is refused like any bad value.
class PlainValues final : public LoadContext {
public:
    GameObject* resolve_object(std::string_view reference) override { throw refused(reference); }
    Component* resolve_component(std::string_view reference, bool (*)(const Component*), std::string_view) override {
        throw refused(reference);
    }
    std::shared_ptr<const void> resolve_asset(std::string_view kind, std::string_view name) override {
        throw refused(std::string(kind) + ":" + std::string(name));
    }

private:
    static ContentError refused(std::string_view what) {
        return ContentError("a material holds no references, got \"" + std::string(what) + "\"");
    }
};

template <class T>
void read_key(const Json& j, const char* key, T& out, LoadContext& ctx) {
    try {
        Codec<T>::read(j, out, ctx);
    } catch (const ContentError& e) {
        // The inner message is kept and the key put in front, so a bad entry in colors reads as
        // 'colors.NAME': and then the reason.
        throw ContentError(std::string("'") + key + "': " + e.what());
    }
}

template <class T, class Map>
void read_properties(const Json& j, const char* key, Map& out, LoadContext& ctx) {
    if (!j.is_object()) throw ContentError(std::string("'") + key + "': expected an object, got " + json_type_name(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        T value{};
        read_key(it.value(), (std::string(key) + "." + it.key()).c_str(), value, ctx);
        out.insert_or_assign(it.key(), value);
    }
}

// The keys materials and overrides share. Each setter gets what the file holds.
struct SurfaceKeys {
    std::function<void(Color)> color;
    std::function<void(std::string)> texture;
    // The pointers are not owned and must outlive the read_surface call; colors and floats are
    // dereferenced without a null check.
    ColorProperties* colors;
    FloatProperties* floats;
    std::string* shader;  // null where a shader cannot be chosen
};

// The renderer draws these; any other name would silently draw as "standard".
[[nodiscard]] bool is_known_shader(std::string_view name) {
    // The error text in read_surface repeats this list; a shader added here belongs there too.
    for (std::string_view known : {"standard", "unlit", "skybox", "additive", "particle"})
        if (name == known) return true;
    return false;
}

void read_surface(const Json& j, const SurfaceKeys& keys, LoadContext& ctx) {
    if (!j.is_object()) throw ContentError("a material must be an object, got " + json_type_name(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "color") {
            Color c{1.0f};
            read_key(it.value(), "color", c, ctx);
            keys.color(c);
        } else if (key == "texture") {
            std::string t;
            read_key(it.value(), "texture", t, ctx);
            keys.texture(std::move(t));
        } else if (key == "colors") {
            read_properties<Color>(it.value(), "colors", *keys.colors, ctx);
        } else if (key == "floats") {
            read_properties<float>(it.value(), "floats", *keys.floats, ctx);
        } else if (key == "shader" && keys.shader) {
            read_key(it.value(), "shader", *keys.shader, ctx);
            if (!is_known_shader(*keys.shader))
                throw ContentError("'shader': unknown shader \"" + excerpt(*keys.shader) +
                                   "\" (standard, unlit, skybox, additive or particle)");
        } else {
            // Unknown keys are refused, so a misspelt key is reported instead of ignored. For
            // overrides, whose shader pointer is null, "shader" ends up here as well.
            throw ContentError("'" + excerpt(key) + "': a material has no such key");
        }
    }
}

[[nodiscard]] Json properties_json(const ColorProperties& colors) {
    Json out = Json::object();
    for (const auto& [k, c] : colors) out[k] = Codec<Color>::write(c);
    return out;
}

[[nodiscard]] Json properties_json(const FloatProperties& floats) {
    Json out = Json::object();
    for (const auto& [k, f] : floats) out[k] = f;
    return out;
}

Material read_material(const Json& j, std::string name, LoadContext& ctx) {
    Material m;
    m.name = std::move(name);
    read_surface(j,
                 SurfaceKeys{[&m](Color c) { m.main_color = c; },
                             [&m](std::string t) { m.main_texture = std::move(t); }, &m.colors, &m.floats, &m.shader},
                 ctx);
    // "_Color" written among the colours is the main colour, as at run time.
    if (auto it = m.colors.find(Material::kMainColor); it != m.colors.end()) {
        // Done after all keys are read, so this entry wins over "color" whatever their order in
        // the file. Erasing it leaves main_color as the one place for the value.
        m.main_color = it->second;
        m.colors.erase(it);
    }
    return m;
}

}  // namespace

bool Material::has_color(std::string_view property) const {
    // The main colour is a member of its own, so it exists in every material even when colors is
    // empty.
    return property == kMainColor || colors.find(property) != colors.end();
}

Color Material::color(std::string_view property, Color fallback) const {
    if (property == kMainColor) return main_color;
    auto it = colors.find(property);
    return it == colors.end() ? fallback : it->second;
}

// Routing the main colour to its member keeps it out of colors, where color() would not look for
// it.
void Material::set_color(std::string_view property, const Color& value) {
    if (property == kMainColor)
        main_color = value;
    else
        colors.insert_or_assign(std::string(property), value);
}

bool Material::has_float(std::string_view property) const { return floats.find(property) != floats.end(); }

float Material::get_float(std::string_view property, float fallback) const {
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
}

void Material::set_float(std::string_view property, float value) {
    floats.insert_or_assign(std::string(property), value);
}

bool MaterialOverrides::empty() const { return !main_color && !main_texture && colors.empty() && floats.empty(); }

// Only what is set replaces the material's value. The colors come after main_color, so a main
// colour entry still among them would win, because set_color routes it to main_color.
void MaterialOverrides::apply_to(Material& material) const {
    if (main_color) material.main_color = *main_color;
    if (main_texture) material.main_texture = *main_texture;
    for (const auto& [k, c] : colors) material.set_color(k, c);
    for (const auto& [k, f] : floats) material.set_float(k, f);
}

Material parse_material(const Json& j, std::string name) {
    // With this context, a value that asks for an object, component or asset ends in a
    // ContentError.
    PlainValues ctx;
    return read_material(j, std::move(name), ctx);
}

Json material_json(const Material& material) {
    // The name is left out: when reading, it comes from the caller and not from the JSON.
    Json out = Json::object();
    out["shader"] = material.shader;
    out["color"] = Codec<Color>::write(material.main_color);
    out["texture"] = material.main_texture;
    out["colors"] = properties_json(material.colors);
    out["floats"] = properties_json(material.floats);
    return out;
}

std::shared_ptr<const Material> load_material_file(const std::filesystem::path& file, std::string name) {
    const std::string shown = shown_path(file);
    // This call gets the shown path itself, and an error thrown here passes on without the prefix
    // added below.
    const Json j = read_json_file(file, shown);
    try {
        return std::make_shared<const Material>(parse_material(j, std::move(name)));
    } catch (const ContentError& e) {
        throw ContentError(shown + ": " + e.what());
    }
}

void Codec<Material>::read(const Json& j, Material& v, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string prefix = std::string("@") + Material::kAssetKind + ":";
        const std::string text = j.get<std::string>();
        // rfind with position 0 tests for the prefix at the start only, without searching the rest
        // of the text.
        if (text.rfind(prefix, 0) != 0)
            throw ContentError("expected \"" + prefix + "NAME\" or a material object, got " + json_excerpt(j));
        const std::string name = text.substr(prefix.size());
        // The cast is unchecked: it relies on the resolver returning a Material for this kind.
        auto asset = std::static_pointer_cast<const Material>(ctx.resolve_asset(Material::kAssetKind, name));
        if (!asset) throw ContentError("no material \"" + name + "\"");
        // A copy, so later changes to v do not reach the shared asset.
        v = *asset;
        return;
    }
    // The JSON carries no name, so the one v already has is kept.
    v = read_material(j, v.name, ctx);
}

Json Codec<Material>::write(const Material& v) { return material_json(v); }

void Codec<MaterialOverrides>::read(const Json& j, MaterialOverrides& v, LoadContext& ctx) {
    MaterialOverrides out;
    read_surface(
        j,
        SurfaceKeys{[&out](Color c) { out.main_color = c; }, [&out](std::string t) { out.main_texture = std::move(t); },
                    &out.colors, &out.floats, nullptr},
        ctx);
    if (auto it = out.colors.find(Material::kMainColor); it != out.colors.end()) {
        out.main_color = it->second;
        out.colors.erase(it);
    }
    v = std::move(out);
}

Json Codec<MaterialOverrides>::write(const MaterialOverrides& v) {
    Json out = Json::object();
    // Unset parts are omitted, so reading the result back leaves them unset, whereas material_json
    // writes all five keys.
    if (v.main_color) out["color"] = Codec<Color>::write(*v.main_color);
    if (v.main_texture) out["texture"] = *v.main_texture;
    if (!v.colors.empty()) out["colors"] = properties_json(v.colors);
    if (!v.floats.empty()) out["floats"] = properties_json(v.floats);
    return out;
}

}  // namespace bv
