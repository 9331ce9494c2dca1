// Both instantiation and the check before it run the same steps over a flat, file-ordered list
// of objects, so a file that passes the check cannot fail half-way through instantiation.
#include "engine/content/instantiate.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/lazy_asset.h"
#include "engine/core/describe.h"
#include "engine/world/scene/render_settings.h"

namespace bv {
namespace {

constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

struct Node {
    const ObjectDescription* desc = nullptr;
    std::string path;  // from the root of the file
    std::size_t parent = kNoParent;
    GameObject* object = nullptr;  // null while only checking
    std::vector<std::unique_ptr<Component>> made;
};

void flatten(const ObjectDescription& o, const std::string& parent_path, std::size_t parent, std::vector<Node>& out) {
    std::size_t self = out.size();
    out.push_back(Node{&o, parent_path + "/" + o.name, parent, nullptr, {}});
    for (const ObjectDescription& c : o.children) flatten(c, out[self].path, self, out);
}

std::vector<Node> flatten(std::span<const ObjectDescription> roots) {
    std::vector<Node> nodes;
    for (const ObjectDescription& r : roots) flatten(r, "", kNoParent, nodes);
    return nodes;
}

// References resolve against this file only: another copy of the same template, or an object
// left over from the previous scene, is never what a content author meant.
class FileContext final : public ContentLoadContext {
public:
    FileContext(std::vector<Node>& nodes, Content& content) : nodes_(nodes), content_(content) {
        // With duplicate names the first in file order wins, as with Engine::find_path.
        for (std::size_t i = 0; i < nodes_.size(); ++i) index_.try_emplace(nodes_[i].path, i);
    }

    GameObject* resolve_object(std::string_view reference) override { return node_at(reference).object; }

    Component* resolve_component(std::string_view reference, bool (*matches)(const Component*),
                                 std::string_view type_name) override {
        Node& n = node_at(reference);
        for (const auto& c : n.made)
            if (matches(c.get())) return c.get();
        throw ContentError("no " + std::string(type_name) + " on " + n.path);
    }

    std::shared_ptr<const void> resolve_asset(std::string_view kind, std::string_view name) override {
        return content_.load_asset(kind, name);
    }

    Content& content() override { return content_; }

private:
    Node& node_at(std::string_view reference) {
        if (!reference.starts_with("@/") || reference.size() < 3)
            throw ContentError("expected a reference \"@/path\", got \"" + std::string(reference) + "\"");
        auto it = index_.find(std::string(reference.substr(1)));
        if (it == index_.end()) throw ContentError("no object at " + std::string(reference));
        return nodes_[it->second];
    }

    std::vector<Node>& nodes_;
    Content& content_;
    std::unordered_map<std::string, std::size_t> index_;
};

// The render block names assets (the sky material) but no objects.
class AssetContext final : public LoadContext {
public:
    explicit AssetContext(Content& content) : content_(content) {}
    GameObject* resolve_object(std::string_view reference) override {
        throw ContentError("the render block cannot name an object (" + std::string(reference) + ")");
    }
    Component* resolve_component(std::string_view reference, bool (*)(const Component*), std::string_view) override {
        throw ContentError("the render block cannot name a component (" + std::string(reference) + ")");
    }
    std::shared_ptr<const void> resolve_asset(std::string_view kind, std::string_view name) override {
        return content_.load_asset(kind, name);
    }

private:
    Content& content_;
};

void make_components(std::vector<Node>& nodes) {
    for (Node& n : nodes)
        for (const ComponentDescription& c : n.desc->components) n.made.push_back(c.type->create());
}

void read_fields(std::vector<Node>& nodes, Content& content, const std::string& file,
                 const std::function<void(float)>& progress) {
    FileContext ctx(nodes, content);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        for (std::size_t k = 0; k < n.made.size(); ++k) {
            const ComponentDescription& c = n.desc->components[k];
            std::string where = file + ": " + n.path + ": component " + c.type_name + ": ";
            try {
                c.type->fields().read_all(n.made[k].get(), c.fields, ctx, c.type_name);
            } catch (const ContentError& e) {
                throw ContentError(where + e.what());
            } catch (const std::exception& e) {
                // A codec or loader failing in its own way is still a content problem.
                throw ContentError(where + e.what());
            }
        }
        if (progress) progress(static_cast<float>(i + 1) / static_cast<float>(nodes.size()));
    }
}

struct Pose {
    Vec3 position;
    Quat rotation;
};

std::vector<GameObject*> build(Engine& engine, std::span<const ObjectDescription> roots, const std::string& file,
                               GameObject* parent, const Pose* root_pose) {
    Content& content = engine.services().get<Content>();
    std::vector<Node> nodes = flatten(roots);
    std::vector<GameObject*> made_roots;
    engine.begin_batch();
    try {
        for (Node& n : nodes) {
            const ObjectDescription& d = *n.desc;
            GameObject* above = n.parent == kNoParent ? parent : nodes[n.parent].object;
            GameObject& o = engine.create_object(d.name, above);
            if (n.parent == kNoParent) made_roots.push_back(&o);
            n.object = &o;
            o.set_tag(d.tag);
            o.set_layer(d.layer);
            o.transform().set_local_position(d.position);
            o.transform().set_local_rotation(d.rotation);
            o.transform().set_local_scale(d.scale);
            if (!d.active) o.set_active(false);
            // Under a parent the flag would mark the parent's hierarchy, which is not ours to mark.
            if (d.survives_scene_changes && !above) o.set_survives_scene_changes(true);
        }
        if (root_pose && !made_roots.empty()) {
            made_roots.front()->transform().set_position(root_pose->position);
            made_roots.front()->transform().set_rotation(root_pose->rotation);
        }
        make_components(nodes);
        read_fields(nodes, content, file, {});
    } catch (...) {
        // Nothing has components yet; hide the bare objects and let the end of the frame sweep them.
        for (GameObject* r : made_roots) {
            r->set_active(false);
            engine.destroy(*r);
        }
        engine.end_batch();
        throw;
    }
    for (Node& n : nodes) {
        for (std::size_t k = 0; k < n.made.size(); ++k) {
            Component& c = n.object->add_component(std::move(n.made[k]));
            // After adding: a component reaches its engine through its object.
            if (!n.desc->components[k].enabled) c.set_enabled(false);
        }
    }
    engine.end_batch();
    return made_roots;
}

}  // namespace

GameObject& instantiate(Engine& engine, const Template& source, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
    Pose pose{position, rotation};
    return *build(engine, std::span(&source.root(), 1), source.file(), parent, &pose).front();
}

void instantiate_scene(Engine& engine, const SceneDescription& scene) {
    (void)build(engine, scene.objects, scene.file, nullptr, nullptr);
}

void validate_objects(Content& content, std::span<const ObjectDescription> roots, const std::string& file,
                      const std::function<void(float)>& progress) {
    std::vector<Node> nodes = flatten(roots);
    make_components(nodes);
    read_fields(nodes, content, file, progress);
    if (progress && nodes.empty()) progress(1.0f);
}

RenderSettings scene_render_settings(Content& content, const SceneDescription& scene) {
    RenderSettings settings;
    AssetContext ctx(content);
    try {
        Codec<RenderSettings>::read(scene.render, settings, ctx);
    } catch (const std::exception& e) {
        throw ContentError(scene.file + ": render: " + e.what());
    }
    return settings;
}

}  // namespace bv
