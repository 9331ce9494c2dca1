// Parsed scene and template files: a plain description of objects and components, checked for
// shape (keys, value kinds, known component types) but not yet live. Field values stay JSON until
// instantiation reads them through each type's field table.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/types.h"

namespace bv {

class TypeInfo;

struct ComponentDescription {
    std::string type_name;
    const TypeInfo* type = nullptr;  // never null once parsed
    bool enabled = true;
    Json fields = Json::object();
};

struct ObjectDescription {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    bool survives_scene_changes = false;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    std::vector<ComponentDescription> components;
    std::vector<ObjectDescription> children;
};

struct SceneDescription {
    std::string name;
    std::string file;  // as shown in messages
    std::vector<ObjectDescription> objects;
    Json render = Json::object();  // the scene's render settings, applied when it activates
};

// Reads a JSON file; a missing or malformed file is a ContentError naming `shown`.
[[nodiscard]] Json read_json_file(const std::filesystem::path& file, const std::string& shown);

// One object (and its subtree) of a file. `parent_path` is "" for a root; `index` names an
// object that has no usable name yet in messages. Field values are moved out of `j`, not copied.
[[nodiscard]] ObjectDescription parse_object(Json& j, const std::string& file, const std::string& parent_path,
                                             std::size_t index);

// {"objects": [...], "render": {...}}, taken apart.
[[nodiscard]] SceneDescription parse_scene(Json&& j, std::string name, std::string file);

// {"root": OBJECT}, taken apart.
[[nodiscard]] ObjectDescription parse_template_root(Json&& j, const std::string& file);

// Number of objects in the trees, for progress reports.
[[nodiscard]] std::size_t count_objects(const std::vector<ObjectDescription>& roots);

// A file path as messages show it: relative to the source tree when inside it.
[[nodiscard]] std::string shown_path(const std::filesystem::path& file);

}  // namespace bv
