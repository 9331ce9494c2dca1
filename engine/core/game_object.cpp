/*
 * Implements the scene hierarchy: poses, activation, parenting, and component calls passed on to
 * the engine. A transform stores its pose relative to the parent and works out world values on
 * demand by recursing up the parents; the world setters convert back to local values and report
 * through changed(). Activation runs in two passes: refresh_activation updates flags down the
 * subtree and collects the objects that flipped, then the engine is told about them.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace bv {

// ---------------------------------------------------------------------------------------------
// Transform

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::local_euler_angles() const { return to_euler(local_rotation_); }
void Transform::list_moved() { owner_.engine().transform_moved(*this); }

void Transform::set_local_euler_angles(const Vec3& degrees) {
    local_rotation_ = euler(degrees);
    changed();
}

Mat4 Transform::local_to_world() const {
    // Applied to a column vector the product works right to left: scale, then rotate, then
    // translate. The parent's matrix goes in front, so the recursion ends at the root and its cost
    // grows with depth.
    Mat4 local = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                 glm::scale(Mat4(1.0f), local_scale_);
    if (const Transform* p = parent()) return p->local_to_world() * local;
    return local;
}

Mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

Vec3 Transform::position() const {
    if (const Transform* p = parent()) return p->transform_point(local_position_);
    return local_position_;
}

Quat Transform::rotation() const {
    if (const Transform* p = parent()) return p->rotation() * local_rotation_;
    return local_rotation_;
}

Vec3 Transform::lossy_scale() const {
    // Multiplies scales axis by axis and leaves rotations out, so under a rotated, unevenly scaled
    // parent it only approximates the real stretch.
    if (const Transform* p = parent()) return p->lossy_scale() * local_scale_;
    return local_scale_;
}

void Transform::set_position(const Vec3& world) {
    if (const Transform* p = parent())
        local_position_ = p->inverse_transform_point(world);
    else
        local_position_ = world;
    changed();
}

// World rotation is parent times local, so local is the parent's inverse times world. Normalizing
// keeps rounding errors from building up over repeated turns.
void Transform::set_rotation(const Quat& world) {
    if (const Transform* p = parent())
        local_rotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
    else
        local_rotation_ = glm::normalize(world);
    changed();
}

Vec3 Transform::euler_angles() const { return to_euler(rotation()); }
void Transform::set_euler_angles(const Vec3& degrees) { set_rotation(euler(degrees)); }

Vec3 Transform::forward() const { return rotation() * kForward; }
Vec3 Transform::right() const { return rotation() * kRight; }
Vec3 Transform::up() const { return rotation() * kUp; }

void Transform::look_at(const Vec3& target, const Vec3& world_up) {
    Vec3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    set_rotation(look_rotation(dir, world_up));
}

void Transform::rotate(const Vec3& degrees, bool world_space) {
    Quat q = euler(degrees);
    if (world_space) {
        // A factor on the left turns about world axes; one on the right, as in the other branch,
        // turns about the object's own axes.
        set_rotation(q * rotation());
    } else {
        local_rotation_ = glm::normalize(local_rotation_ * q);
        changed();
    }
}

void Transform::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
    Quat q = angle_axis(degrees, axis);
    // Turns the offset from the pivot and adds it back: pivot (1,0,0), position (2,0,0) and 180
    // degrees about Y turn the offset (1,0,0) into (-1,0,0), giving position (0,0,0).
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::translate(const Vec3& delta, bool world_space) {
    set_position(position() + (world_space ? delta : rotation() * delta));
}

Vec3 Transform::transform_point(const Vec3& local) const { return Vec3(local_to_world() * Vec4(local, 1.0f)); }

Vec3 Transform::inverse_transform_point(const Vec3& world) const { return Vec3(world_to_local() * Vec4(world, 1.0f)); }

Vec3 Transform::transform_direction(const Vec3& local) const { return rotation() * local; }

Vec3 Transform::inverse_transform_direction(const Vec3& world) const { return glm::inverse(rotation()) * world; }

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    engine_.retag(*this, std::move(tag));
}

// Out-of-range layers are pulled to the nearest end: 40 becomes 31, -3 becomes 0.
void GameObject::set_layer(int layer) { layer_ = std::clamp(layer, 0, 31); }

namespace {

// The objects whose activation a set_active or set_parent changed, one list per nesting level
// (the hooks it calls may change activations again); the lists keep their room.
class ChangedList {
public:
    ChangedList() {
        // The outermost call uses lists()[0]; a set_active made from one of its hooks uses
        // lists()[1], so the list the outer loop is walking is left alone. A list is created only
        // when its depth is first reached.
        if (lists().size() <= depth()) lists().push_back(std::make_unique<std::vector<GameObject*>>());
        list_ = lists()[depth()++].get();
        list_->clear();
    }
    ~ChangedList() {
        list_->clear();
        --depth();
    }
    ChangedList(const ChangedList&) = delete;
    ChangedList& operator=(const ChangedList&) = delete;
    [[nodiscard]] std::vector<GameObject*>& get() { return *list_; }

private:
    // The unique_ptr keeps each inner vector at a fixed address, so an outer list_ stays valid
    // when a deeper level makes this vector grow.
    static std::vector<std::unique_ptr<std::vector<GameObject*>>>& lists() {
        static thread_local std::vector<std::unique_ptr<std::vector<GameObject*>>> all;
        return all;
    }
    static std::size_t& depth() {
        static thread_local std::size_t d = 0;
        return d;
    }
    std::vector<GameObject*>* list_;
};

}  // namespace

void GameObject::refresh_activation(std::vector<GameObject*>& changed) {
    // Reads the parent's flag, so a parent must be refreshed before its children. Activating an
    // object below an inactive parent leaves this false: active_self_ changes but no hook runs.
    bool now = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
    if (now != active_in_hierarchy_) {
        active_in_hierarchy_ = now;
        // A route stands for an active object: sends to an inactive one go the full way.
        forget_routes();
        for (const auto& c : components_) {
            c->object_active_ = now;
            engine_.refresh_runnable(*c);
        }
        changed.push_back(this);
    }
    for (GameObject* c : children_) c->refresh_activation(changed);
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    // Flags of the whole hierarchy first, then the hooks, so that on_enable sees active children.
    ChangedList list;
    std::vector<GameObject*>& changed = list.get();
    refresh_activation(changed);
    // An earlier hook may have flipped an object again; skipping it avoids reporting a state that
    // no longer holds.
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (GameObject* o = changed[i]; o->active_in_hierarchy_ == active) engine_.activation_changed(*o, active);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values must be read before relinking, because afterwards the same calls would go
    // through the new parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossy_scale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // With keep_world off the local values stay the same, yet the world pose may differ under the
    // new parent, so the change is still reported.
    transform_.changed();
    if (keep_world) {
        transform_.set_position(pos);
        transform_.set_rotation(rot);
        // Divides out the new parent's scale: a world scale of 6 under a parent scale of 2 gives
        // local 3. On an axis where the parent's scale is zero the world scale is taken as it is,
        // which avoids dividing by zero.
        Vec3 ps = parent_ ? parent_->transform_.lossy_scale() : Vec3(1.0f);
        transform_.set_local_scale(Vec3(ps.x != 0.0f ? scale.x / ps.x : scale.x,
                                        ps.y != 0.0f ? scale.y / ps.y : scale.y,
                                        ps.z != 0.0f ? scale.z / ps.z : scale.z));
    }
    ChangedList list;
    std::vector<GameObject*>& changed = list.get();
    // Comes after the pose is settled, so the hooks see the final parent and place.
    refresh_activation(changed);
    for (std::size_t i = 0; i < changed.size(); ++i)
        engine_.activation_changed(*changed[i], changed[i]->active_in_hierarchy_);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

GameObject* GameObject::find_child(std::string_view path) const {
    std::string_view first = path.substr(0, path.find('/'));
    // For "A/B" first is "A" and rest is "B". Without a slash, or with one only at the end, rest
    // is empty and the direct child is the result.
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (GameObject* c : children_) {
        if (c->name_ != first || c->swept_) continue;
        if (rest.empty()) return c;
        // When several children share a name, one that lacks the rest of the path doesn't end the
        // search; the next is tried.
        if (GameObject* found = c->find_child(rest)) return found;
    }
    return nullptr;
}

std::string GameObject::path() const {
    std::string out = "/" + name_;
    for (const GameObject* p = parent_; p; p = p->parent_) out = "/" + p->name_ + out;
    return out;
}

bool GameObject::survives_scene_changes() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->survives_scene_changes_;
}

// The flag lives on the root alone, so an object moved under another root follows that root's
// flag.
void GameObject::set_survives_scene_changes(bool on) { root()->survives_scene_changes_ = on; }

Component& GameObject::add_component(const TypeInfo& type) { return add_component(type.create()); }

Component& GameObject::add_component(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner and active flag are set, and the component is stored, before the engine sees it. The
    // reference c stays valid through the move because only ownership changes hands, not the
    // object.
    c.object_ = this;
    c.object_active_ = active_in_hierarchy_;
    components_.push_back(std::move(component));
    forget_routes();
    engine_.register_component(c);
    return c;
}

void GameObject::send(MessageId name, const Arg& arg) { engine_.send(*this, name, arg); }

void GameObject::broadcast(MessageId name, const Arg& arg) {
    engine_.send(*this, name, arg);
    // A copy, because a handler below may re-parent objects and change children_ during the loop.
    // It is taken after this object's own send, so children gained there are included.
    std::vector<GameObject*> children = children_;
    for (GameObject* c : children) c->broadcast(name, arg);
}

// ---------------------------------------------------------------------------------------------
// Component

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    // Stored before the call so that the engine can read the new state.
    enabled_ = on;
    object_->engine().component_enable_changed(*this);
}

bool Component::is_active_and_enabled() const { return enabled_ && object_->active_in_hierarchy() && !swept_; }

void Component::send_to(GameObject& target, MessageId name, const Arg& arg) const {
    engine().send(target, name, arg, object_);
}

void Component::invoke(MessageId name, float seconds) { engine().invoke(*this, name, seconds); }
void Component::invoke_repeating(MessageId name, float seconds, float rate) {
    engine().invoke(*this, name, seconds, rate);
}
void Component::cancel_invoke() { engine().cancel_invoke(*this); }
void Component::cancel_invoke(MessageId name) { engine().cancel_invoke(*this, name); }
bool Component::is_invoking(MessageId name) const { return engine().is_invoking(*this, name); }

RoutineId Component::start_routine(Routine routine) { return engine().start_routine(*this, std::move(routine)); }
void Component::stop_routine(RoutineId id) { engine().stop_routine(id); }
void Component::stop_all_routines() { engine().stop_routines_of(*this); }

double Component::time() const { return engine().time(); }
float Component::delta_time() const { return engine().delta_time(); }
int Component::random_int(int lo, int hi) const { return engine().random().range_int(lo, hi); }
float Component::random_real(float lo, float hi) const { return engine().random().range_real(lo, hi); }

}  // namespace bv
