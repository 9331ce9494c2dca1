// Shape checks of scene and template files. Every refusal names the file, the object path and
// the key, so a content author can go straight to the line.
#include "engine/content/description.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/describe.h"
#include "engine/core/math.h"

namespace bv {
namespace {

// Messages read "file: object path: problem". Because this does not return, code after a check can
// rely on what was checked, as parse_component does with its type iterator.
[[noreturn]] void refuse(const std::string& file, const std::string& where, const std::string& what) {
    throw ContentError(file + ": " + where + ": " + what);
}

// Far beyond any real hierarchy; keeps a hostile file from exhausting the stack.
constexpr std::size_t kMaxDepth = 256;
// Nesting of a whole file: room for kMaxDepth objects (each an object inside a "children"
// array) with a wide margin, so that the object limit above speaks first.
constexpr std::size_t kMaxFileDepth = 64 * kMaxDepth;
// Nesting inside one field value or render block; real values are vectors and short lists.
constexpr std::size_t kMaxValueDepth = 64;

// Called before a value is stored, so that later readers meet bounded nesting; a depth of exactly
// 64 passes. `what` names the key in the message.
void require_shallow(const Json& v, const std::string& file, const std::string& where, const std::string& what) {
    if (json_value_depth(v, kMaxValueDepth) > kMaxValueDepth)
        refuse(file, where, what + ": the value nests deeper than " + std::to_string(kMaxValueDepth) + " levels");
}

// read_floats fills the vector through the address of x, so the three floats must lie next to each
// other in Vec3. It is given neither file nor key, so both are added to its error here.
Vec3 read_vec3(const Json& j, const std::string& file, const std::string& where, const char* key) {
    Vec3 v{0.0f};
    try {
        detail::read_floats<3>(j, &v.x, "a 3-vector");
    } catch (const ContentError& e) {
        refuse(file, where, std::string("'") + key + "': " + e.what());
    }
    return v;
}

// Sizes and masses that Bullet takes as given: a negative one makes a body that falls through
// everything or an inside-out shape.
struct NonNegativeField {
    std::string_view type, field;
};
// Matched by exact text against the file's type and field names, so renaming either without
// changing this table drops its check. Zero is allowed.
constexpr NonNegativeField kNonNegative[] = {
    {"RigidBody", "mass"},         {"BoxCollider", "size"},       {"SphereCollider", "radius"},
    {"CapsuleCollider", "radius"}, {"CapsuleCollider", "height"}, {"MeshCollider", "size"},
};

// Looks at a number or at one level of an array: -1 and [1, -2, 1] count as negative, [0, 0, 0]
// does not. Anything else gives false, since value kinds are judged later, when the fields are
// read.
[[nodiscard]] bool holds_negative(const Json& v) {
    if (v.is_number()) return v.get<double>() < 0.0;
    if (v.is_array())
        for (const Json& e : v)
            if (e.is_number() && e.get<double>() < 0.0) return true;
    return false;
}

// Takes the type out before looping over the keys, because the checks on "fields" depend on it.
// Messages name the component by index until its type name is known. Field names and value kinds
// are not checked against the type here; validate_objects reads them through the type's field
// table.
ComponentDescription parse_component(Json& j, const std::string& file, const std::string& where, std::size_t index) {
    std::string at = "component [" + std::to_string(index) + "]";
    if (!j.is_object()) refuse(file, where, at + ": expected an object, got " + json_type_name(j));
    ComponentDescription c;
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) refuse(file, where, at + ": 'type': expected a type name string");
    c.type_name = type->get<std::string>();
    at = "component " + excerpt(c.type_name);
    c.type = TypeRegistry::instance().find(c.type_name);
    if (!c.type) refuse(file, where, at + ": unknown component type");
    if (!c.type->creatable()) refuse(file, where, at + ": the type cannot be made from content");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        if (key == "enabled") {
            if (!it->is_boolean()) refuse(file, where, at + ": 'enabled': expected a bool, got " + json_type_name(*it));
            c.enabled = it->get<bool>();
        } else if (key == "fields") {
            if (!it->is_object())
                refuse(file, where, at + ": 'fields': expected an object, got " + json_type_name(*it));
            for (auto f = it->begin(); f != it->end(); ++f)
                require_shallow(f.value(), file, where, at + ": '" + excerpt(f.key()) + "'");
            for (const NonNegativeField& nn : kNonNegative)
                if (nn.type == c.type_name)
                    if (auto f = it->find(nn.field); f != it->end() && holds_negative(*f))
                        refuse(file, where,
                               at + ": '" + std::string(nn.field) + "': " + json_excerpt(*f) + ": cannot be negative");
            // Moved only after the checks above, which still need the values; the source JSON is
            // left without them.
            c.fields = std::move(*it);
        } else {
            refuse(file, where, at + ": unknown key '" + excerpt(key) + "'");
        }
    }
    return c;
}

}  // namespace

// Works on the path text alone, so the file need not exist. With the source tree at /src/game,
// /src/game/content/a.json shows as content/a.json, while /tmp/a.json would become
// ../../tmp/a.json, which starts with "..", and so is shown in full. An empty result means no
// relative path can be formed.
std::string shown_path(const std::filesystem::path& file) {
    std::filesystem::path source(BV_SOURCE_DIR);
    std::filesystem::path rel = file.lexically_normal().lexically_relative(source.lexically_normal());
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return file.generic_string();
}

Json read_json_file(const std::filesystem::path& file, const std::string& shown) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(shown + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // Only a read error sets bad(). An empty file sets a failure flag on `text`, not on `in`, and
    // goes on to the parser as empty text.
    if (in.bad()) throw ContentError(shown + ": cannot be read");
    return parse_json_text(text.str(), shown, kMaxFileDepth);
}

// Builds one object and recurses into its children, passing its own path down as their parent
// path. The name is taken before the other keys so that their messages can say "/Level/Door"
// instead of "/Level/[2]".
ObjectDescription parse_object(Json& j, const std::string& file, const std::string& parent_path, std::size_t index) {
    std::string where = parent_path + "/[" + std::to_string(index) + "]";
    if (!j.is_object()) refuse(file, where, "expected an object, got " + json_type_name(j));
    // The slash count is the depth, since a name cannot hold '/': a root has parent path "" and
    // count 0, its child has "/Level" and 1. Testing before the recursion stops the descent at
    // 256.
    if (static_cast<std::size_t>(std::count(parent_path.begin(), parent_path.end(), '/')) >= kMaxDepth)
        throw ContentError(file + ": objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    ObjectDescription o;
    auto name = j.find("name");
    if (name == j.end()) refuse(file, where, "'name': missing");
    if (!name->is_string()) refuse(file, where, "'name': expected a string, got " + json_type_name(*name));
    o.name = name->get<std::string>();
    // Paths address objects, so a name must be one non-empty path segment.
    if (o.name.empty() || o.name.find('/') != std::string::npos)
        refuse(file, where, "'name': " + json_excerpt(*name) + " cannot be used (empty or holds '/')");
    where = parent_path + "/" + excerpt(o.name);

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        Json& v = *it;
        if (key == "name") continue;
        if (key == "tag") {
            if (!v.is_string()) refuse(file, where, "'tag': expected a string, got " + json_type_name(v));
            o.tag = v.get<std::string>();
        } else if (key == "layer") {
            // The range is tested as long long before narrowing, so 4294967296 is refused rather
            // than wrapping to 0 in an int.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31)
                refuse(file, where, "'layer': expected an int from 0 to 31, got " + json_type_name(v));
            o.layer = v.get<int>();
        } else if (key == "active") {
            if (!v.is_boolean()) refuse(file, where, "'active': expected a bool, got " + json_type_name(v));
            o.active = v.get<bool>();
        } else if (key == "survives_scene_changes") {
            if (!v.is_boolean())
                refuse(file, where, "'survives_scene_changes': expected a bool, got " + json_type_name(v));
            o.survives_scene_changes = v.get<bool>();
        } else if (key == "position") {
            o.position = read_vec3(v, file, where, "position");
        } else if (key == "rotation") {
            // The file gives three angles; euler() turns them into the quaternion the description
            // keeps. Without this key the rotation stays the identity.
            o.rotation = euler(read_vec3(v, file, where, "rotation"));
        } else if (key == "scale") {
            o.scale = read_vec3(v, file, where, "scale");
            // A mirrored or inside-out object turns its faces and colliders away.
            if (o.scale.x < 0.0f || o.scale.y < 0.0f || o.scale.z < 0.0f)
                refuse(file, where, "'scale': " + json_excerpt(v) + ": a scale cannot be negative");
        } else if (key == "components") {
            if (!v.is_array()) refuse(file, where, "'components': expected an array, got " + json_type_name(v));
            for (std::size_t i = 0; i < v.size(); ++i) o.components.push_back(parse_component(v[i], file, where, i));
        } else if (key == "children") {
            if (!v.is_array()) refuse(file, where, "'children': expected an array, got " + json_type_name(v));
            // v[i] is a mutable reference, which lets the components further down move their
            // fields out of the JSON.
            for (std::size_t i = 0; i < v.size(); ++i) o.children.push_back(parse_object(v[i], file, where, i));
        } else {
            refuse(file, where, "unknown key '" + excerpt(key) + "'");
        }
    }
    // The flag belongs to a whole hierarchy; on a child it would silently keep its root alive.
    if (o.survives_scene_changes && !parent_path.empty())
        refuse(file, where, "'survives_scene_changes': only a root object can survive scene changes");
    return o;
}

// Both keys are optional, and a scene without them is empty. The render block is only checked for
// kind and depth here; scene_render_settings reads its contents later.
SceneDescription parse_scene(Json&& j, std::string name, std::string file) {
    if (!j.is_object()) throw ContentError(file + ": a scene must be an object, got " + json_type_name(j));
    SceneDescription scene;
    scene.name = std::move(name);
    // From here on `file` has been moved from, so messages use scene.file.
    scene.file = std::move(file);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "objects") {
            if (!it->is_array())
                throw ContentError(scene.file + ": 'objects': expected an array, got " + json_type_name(*it));
            for (std::size_t i = 0; i < it->size(); ++i)
                scene.objects.push_back(parse_object((*it)[i], scene.file, "", i));
        } else if (it.key() == "render") {
            if (!it->is_object())
                throw ContentError(scene.file + ": 'render': expected an object, got " + json_type_name(*it));
            if (json_value_depth(*it, kMaxValueDepth) > kMaxValueDepth)
                throw ContentError(scene.file + ": 'render': the value nests deeper than " +
                                   std::to_string(kMaxValueDepth) + " levels");
            scene.render = std::move(*it);
        } else {
            throw ContentError(scene.file + ": unknown key '" + excerpt(it.key()) + "'");
        }
    }
    return scene;
}

ObjectDescription parse_template_root(Json&& j, const std::string& file) {
    if (!j.is_object()) throw ContentError(file + ": a template must be an object, got " + json_type_name(j));
    // Unknown keys are refused first, so a file with only "Root" is told of the unknown key and
    // not of a missing "root".
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "root") throw ContentError(file + ": unknown key '" + excerpt(it.key()) + "'");
    auto root = j.find("root");
    if (root == j.end()) throw ContentError(file + ": 'root': missing");
    return parse_object(*root, file, "", 0);
}

// Counts each object plus its subtree: a root with two childless children gives 1 + (1 + 1) = 3.
std::size_t count_objects(const std::vector<ObjectDescription>& roots) {
    std::size_t n = 0;
    for (const ObjectDescription& o : roots) n += 1 + count_objects(o.children);
    return n;
}

}  // namespace bv
