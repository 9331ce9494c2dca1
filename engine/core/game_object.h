// Scene objects: a name, tag, layer, active flag, place in the hierarchy, transform and
// components. Objects are owned by the engine; code holds raw pointers only within a frame
// and Ref<GameObject> across frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace bv {

class Engine;
class TypeInfo;
struct Handler;

// Position, rotation and scale relative to the parent, and the world pose through the hierarchy.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    [[nodiscard]] const Vec3& local_position() const { return local_position_; }
    [[nodiscard]] const Quat& local_rotation() const { return local_rotation_; }
    [[nodiscard]] const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p) {
        local_position_ = p;
        changed();
    }
    void set_local_rotation(const Quat& r) {
        local_rotation_ = r;
        changed();
    }
    void set_local_scale(const Vec3& s) {
        local_scale_ = s;
        changed();
    }
    [[nodiscard]] Vec3 local_euler_angles() const;
    void set_local_euler_angles(const Vec3& degrees);

    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    [[nodiscard]] Vec3 lossy_scale() const;
    void set_position(const Vec3& world);
    void set_rotation(const Quat& world);
    [[nodiscard]] Vec3 euler_angles() const;
    void set_euler_angles(const Vec3& degrees);

    [[nodiscard]] Vec3 forward() const;
    [[nodiscard]] Vec3 right() const;
    [[nodiscard]] Vec3 up() const;

    // Turns so that forward points at the target, up as close to world_up as possible.
    void look_at(const Vec3& target, const Vec3& world_up = kUp);
    // Rotation by Euler degrees, about local axes or world axes.
    void rotate(const Vec3& degrees, bool world_space = false);
    void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
    void translate(const Vec3& delta, bool world_space = false);

    [[nodiscard]] Mat4 local_to_world() const;
    [[nodiscard]] Mat4 world_to_local() const;
    [[nodiscard]] Vec3 transform_point(const Vec3& local) const;
    [[nodiscard]] Vec3 inverse_transform_point(const Vec3& world) const;
    [[nodiscard]] Vec3 transform_direction(const Vec3& local) const;
    [[nodiscard]] Vec3 inverse_transform_direction(const Vec3& world) const;

    [[nodiscard]] GameObject& game_object() const { return owner_; }
    [[nodiscard]] Transform* parent() const;

    // Counts pose changes of every transform in the process (and re-parenting), so that a
    // mirror of poses such as the physics world can skip its sync when nothing has moved.
    [[nodiscard]] static std::uint64_t pose_changes() { return pose_changes_.load(std::memory_order_relaxed); }
    static void note_pose_change() { pose_changes_.fetch_add(1, std::memory_order_relaxed); }

private:
    friend class Engine;
    friend class GameObject;

    // A pose change of this transform: counted, and listed with the engine when it keeps a list.
    void changed() {
        note_pose_change();
        if (!listed_) list_moved();
    }
    void list_moved();

    static inline std::atomic<std::uint64_t> pose_changes_{0};

    GameObject& owner_;
    bool listed_ = false;  // in the engine's list of moved transforms
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
};

class GameObject : public Lifetime {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    [[nodiscard]] const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    // Retagging keeps the engine's index by tag right.
    void set_tag(std::string tag);
    [[nodiscard]] bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    [[nodiscard]] int layer() const { return layer_; }
    void set_layer(int layer);

    [[nodiscard]] bool active_self() const { return active_self_; }
    [[nodiscard]] bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents; with keep_world the world pose stays, otherwise the local one.
    void set_parent(GameObject* parent, bool keep_world = true);
    [[nodiscard]] GameObject* root();
    // A descendant by relative path "A/B".
    [[nodiscard]] GameObject* find_child(std::string_view path) const;
    // "/Root/Child": the object's path from its root.
    [[nodiscard]] std::string path() const;

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }
    [[nodiscard]] Engine& engine() const { return engine_; }

    // Survives scene changes (applies to the whole hierarchy under its root).
    [[nodiscard]] bool survives_scene_changes() const;
    void set_survives_scene_changes(bool on);

    [[nodiscard]] bool destroy_requested() const { return destroy_requested_; }

    template <class T>
    T& add_component();
    Component& add_component(const TypeInfo& type);
    // Takes an already made component (the content loader sets fields before adding).
    Component& add_component(std::unique_ptr<Component> component);

    template <class T>
    [[nodiscard]] T* get_component() const {
        for (const auto& c : components_)
            if (auto* t = component_cast<T>(c.get()); t && !c->destroy_requested_) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = component_cast<T>(c.get()); t && !c->destroy_requested_) out.push_back(t);
        return out;
    }
    // This object or the first descendant (depth first) carrying T.
    template <class T>
    [[nodiscard]] T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (GameObject* c : children_)
            if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    template <class T>
    [[nodiscard]] T* get_component_in_parent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Named message to every component of this object that answers it; dropped silently when
    // none does or the object is inactive.
    void send(MessageId name, const Arg& arg = {});
    // The same message to this object and all its descendants.
    void broadcast(MessageId name, const Arg& arg = {});

private:
    friend class Engine;
    friend class Component;

    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (T* t : get_components<T>()) out.push_back(t);
        for (GameObject* c : children_) c->collect_in_children<T>(out, include_inactive);
    }

    void refresh_activation(std::vector<GameObject*>& changed);

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::uint64_t serial_ = 0;                    // creation order, kept by the engine's tag index
    std::vector<GameObject*>* tagged_ = nullptr;  // the engine's list of the objects with tag_
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool survives_scene_changes_ = false;
    bool destroy_requested_ = false;
    bool swept_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;

    // Which component answers a message, per name, as the last send found it: a send then goes
    // straight to the handler. Emptied whenever the components change.
    struct Route {
        std::uint32_t name = 0;    // 0: empty
        std::uint32_t single = 0;  // the name again when exactly one component answers, else 0
        std::uint32_t index = 0;   // the first answering component's place in components_
        // The argument kinds (bit per ArgKind) its handler takes as they come; any other kind
        // goes through the full check, which converts or refuses it.
        std::uint32_t accepts = 0;
        Component* component = nullptr;  // the first that answers; null when none does
        const Handler* handler = nullptr;
    };
    static constexpr std::size_t kRoutes = 4;
    alignas(32) Route routes_[kRoutes];  // 32 bytes each: a route never straddles a cache line
    void forget_routes() {
        for (Route& r : routes_) r = Route{};
    }
};

template <class T>
T& GameObject::add_component() {
    return static_cast<T&>(add_component(std::make_unique<T>()));
}

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace bv
