/*
 * Keeps a Bullet world in step with the engine's colliders and bodies, answers ray and sphere
 * queries, and reports contacts to components. Each registered component has a heap record that
 * owns its Bullet objects; components, Bullet user pointers and contact pairs all refer to these
 * records by address. Transforms are the source of truth for what code moves: sync() carries them
 * into Bullet before a step or query, and after a step write_back() carries simulated poses the
 * other way. Contact points then become pairs that last across steps, and the events are sent once
 * the bookkeeping is finished, since a callback may add or remove colliders and bodies.
 */
#include "engine/world/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/physics_records.h"
#include "engine/world/physics/rigid_body.h"

namespace bv {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::ObjectOwner;
using detail::to_bt;
using detail::to_quat;
using detail::to_vec;

namespace {

// A new pair begins once its shapes are this close; it then lasts while Bullet keeps any contact
// point for it (up to its breaking distance of about 2 cm), so that a body resting on the ground
// does not flicker in and out of contact.
constexpr btScalar kTouching = 1e-4f;
// Bullet takes a mass of zero to mean an immovable object, so a dynamic body with mass 0 is given
// this mass instead.
constexpr float kMinMass = 1e-7f;
// Bullet's defaults (0.8 m/s, 1 rad/s) put slowly rolling bodies to sleep mid-roll.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;
constexpr btScalar kBoxMargin = 0.04f;
// Bullet shapes need some size; the exact queries still use the true (possibly flat) shape.
constexpr btScalar kMinExtent = 1e-4f;
// Who meets whom is decided by PairFilter alone.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

// Works only on objects whose user pointer was set to an ObjectOwner, which is done here before an
// object is added to the world. The owner sits inside the record, so the record must outlive the
// object's time in Bullet.
[[nodiscard]] const ObjectOwner& owner_of(const btCollisionObject* object) {
    return *static_cast<const ObjectOwner*>(object->getUserPointer());
}

[[nodiscard]] const ObjectOwner& owner_of(const btBroadphaseProxy* proxy) {
    return owner_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Calls f(record, world frame) for every collider behind a broadphase proxy: the one collider of a
// static object, or each part of a body.
template <typename F>
void for_each_collider(const btBroadphaseProxy* proxy, F&& f) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjectOwner& owner = owner_of(object);
    const btTransform& frame = object->getWorldTransform();
    if (owner.single) {
        f(*owner.single, frame);
        return;
    }
    // With one part, the body's own frame is already the shape's frame and the multiplication is
    // skipped. With several, the parts hang in a compound and each adds its local frame.
    for (const ColliderRecord* part : owner.body->parts)
        f(*part, part->local_is_identity ? frame : frame * part->local);
}

// Pairs Bullet should look at: something must move with a body, colliders on one body never meet,
// and two solids meet only when one of them is dynamic (a kinematic body passes through static
// geometry without contacts).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectOwner& a = owner_of(p0);
        const ObjectOwner& b = owner_of(p1);
        // Without a body on either side nothing can meet, and that includes a static trigger
        // against a static collider. This test also has to come before the next one, which would
        // otherwise compare two nulls.
        if (!a.body && !b.body) return false;
        // Covers a body against the triggers riding on it, since their owner names the same body.
        if (a.body == b.body) return false;
        // A kinematic body therefore meets triggers and dynamic bodies, but not a static solid or
        // another kinematic one.
        return a.dynamic || b.dynamic || a.trigger || b.trigger;
    }
};

// The engine owns its services; the world lives there so that it dies with the engine, after
// every object (whose colliders still point at it) has gone.
struct PhysicsWorldSlot {
    std::unique_ptr<PhysicsWorld> world;
    static std::unique_ptr<PhysicsWorldSlot> make_default() { return std::make_unique<PhysicsWorldSlot>(); }
};

// Builds the Bullet counterpart of a shape description, centred on its own origin; the offset of
// the collider's centre is applied through frames elsewhere. For a box with half extents (1, 0.01,
// 1) the margin becomes min(0.04, 0.5 * 0.01) = 0.005, and a side of zero is first raised to
// kMinExtent so that the margin stays above zero.
[[nodiscard]] std::unique_ptr<btCollisionShape> make_shape(const ShapeDesc& d) {
    switch (d.kind) {
        case ShapeKind::box: {
            const btVector3 half = to_bt(glm::max(d.half_extents, Vec3(kMinExtent)));
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet keeps the margin inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(kBoxMargin, 0.5f * half[half.minAxis()]));
            return box;
        }
        case ShapeKind::sphere: return std::make_unique<btSphereShape>(std::max(d.radius, kMinExtent));
        case ShapeKind::capsule: {
            const btScalar r = std::max(d.radius, kMinExtent);
            // Bullet measures a capsule's height between the centres of its caps, which is twice
            // half_height; the caps add the radius at both ends.
            const btScalar h = 2.0f * d.half_height;
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return std::make_unique<btSphereShape>(kMinExtent);
}

// Drag d slows by 1 / (1 + d dt) per step; Bullet's damping c by (1 - c)^dt. The two agree for
// small steps when c = 1 - e^-d.
[[nodiscard]] btScalar bullet_damping(float drag) { return drag > 0.0f ? 1.0f - std::exp(-drag) : 0.0f; }

// Tells a real change of place from rounding noise. The absolute value is needed because a
// quaternion and its negative describe the same rotation, with a dot product near -1.
[[nodiscard]] bool nearly_same(const btTransform& a, const btTransform& b) {
    constexpr btScalar kPosition2 = 1e-10f;  // (10 µm)^2
    constexpr btScalar kRotation = 1e-9f;
    return (a.getOrigin() - b.getOrigin()).length2() < kPosition2 &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - kRotation;
}

// Names a pair regardless of the order its colliders come in: lo is the record with the lower
// address, as key_of() arranges it. A key is valid only while both records live, so pairs are
// erased before a record is freed.
struct PairKey {
    const ColliderRecord* lo;
    const ColliderRecord* hi;
    bool operator==(const PairKey&) const = default;
};

struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
        const auto a = reinterpret_cast<std::uintptr_t>(k.lo);
        const auto b = reinterpret_cast<std::uintptr_t>(k.hi);
        // The mix treats the two addresses differently, which is fine because key_of() has already
        // put them in a fixed order.
        return std::hash<std::uintptr_t>{}(a * 0x9E3779B97F4A7C15ull ^ (b + (a << 6) + (a >> 2)));
    }
};

// std::less gives a total order even for pointers into unrelated allocations, where a plain <
// promises none.
[[nodiscard]] PairKey key_of(const ColliderRecord* a, const ColliderRecord* b) {
    return std::less<const ColliderRecord*>{}(a, b) ? PairKey{a, b} : PairKey{b, a};
}

// Contact geometry of a pair, seen from its first collider a.
struct RawContact {
    btVector3 on_a;
    btVector3 on_b;
    btVector3 b_to_a;  // out of b's surface, towards a
    // Negative when the shapes overlap, as in Bullet's contact points.
    btScalar distance;
};

// A touching pair of colliders, kept from the step it begins in until a step finds no contact
// point for it or one of its colliders is removed. The fields seen and began hold step numbers,
// which is how report_contacts() spots new and ended pairs.
struct Pair {
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    bool trigger = false;
    bool told_a = false;  // a's object has heard the enter
    bool told_b = false;
    std::uint64_t seen = 0;
    std::uint64_t began = 0;
    std::vector<RawContact> contacts;  // of the step it began in, for contacts only
};

// A copy of what an exit event needs, taken because the pair is erased before the event goes out.
// The references come back null if a collider has died in the meantime.
struct Leaving {
    Ref<Collider> a;
    Ref<Collider> b;
    bool tell_a;
    bool tell_b;
};

struct Entering {
    Ref<Collider> a;
    Ref<Collider> b;
};

// Holds the velocities by value, since they describe the moment before the step and the bodies
// have moved on by the time the event is sent.
struct Impact {
    Ref<Collider> a;
    Ref<Collider> b;
    Vec3 velocity_a;
    Vec3 velocity_b;
    std::vector<RawContact> contacts;
};

// Calls f on every component of the object that is still alive, the object's own colliders
// included, stopping when the object goes away.
template <class F>
void tell(const Ref<GameObject>& target, F&& f) {
    GameObject* object = target.get();
    if (!object) return;
    // The count is fixed before the first call, so components added by a callback do not hear this
    // event. The object is looked up again on every round because the previous call may have
    // destroyed it or shortened its list.
    const std::size_t count = object->components().size();
    for (std::size_t i = 0; i < count; ++i) {
        object = target.get();
        if (!object || i >= object->components().size()) return;
        Component& c = *object->components()[i];
        if (c.lifetime_ended()) continue;
        f(c);
    }
}

// The objects are captured up front, and the other collider is looked up again before each call,
// so a callback that destroys it silences the calls that would have named it. Each side hears the
// exit only if it had heard the enter.
void tell_exit(const Leaving& l) {
    Collider* a = l.a.get();
    Collider* b = l.b.get();
    if (!a || !b) return;
    const Ref<GameObject> object_a(&a->game_object());
    const Ref<GameObject> object_b(&b->game_object());
    if (l.tell_a)
        tell(object_a, [&](Component& c) {
            if (Collider* other = l.b.get()) c.on_trigger_exit(*other);
        });
    if (l.tell_b)
        tell(object_b, [&](Component& c) {
            if (Collider* other = l.a.get()) c.on_trigger_exit(*other);
        });
}

// Nearest-hit ray query straight on the broadphase, with the exact shape tests.
struct RayQuery final : btBroadphaseRayCallback {
    RayQuery(const btVector3& from, const btVector3& dir, btScalar length, std::uint32_t mask, bool triggers)
        : from(from), dir(dir), best_distance(length), mask(mask), triggers(triggers) {
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge finite value, as in Bullet's own ray callbacks; an
            // infinity could turn into NaN when multiplied by a zero distance in the box test. The
            // signs tell Bullet which side of a box the ray enters first.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // Stays at the full length for the whole walk, so boxes behind a known hit are still
        // visited; best_distance is what shrinks and cuts them short in the exact test.
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        for_each_collider(proxy, [this](const ColliderRecord& r, const btTransform& frame) { test(r, frame); });
        return true;
    }

    void test(const ColliderRecord& r, const btTransform& frame) {
        if (!(mask & layer_bit(r.collider->game_object().layer()))) return;
        if (!triggers && r.trigger) return;
        // The ray is moved into the shape's space instead of the shape into the world. Frames hold
        // only rotation and translation, the scale being part of desc already, so distances
        // measured there are world distances.
        const btVector3 o = frame.invXform(from);
        const btVector3 d = dir * frame.getBasis();  // the basis transposed, applied to dir
        const std::optional<ShapeRayHit> hit = ray_shape(r.desc, to_vec(o), to_vec(d), best_distance);
        // A first hit at exactly the maximum distance counts, while among equally distant hits the
        // one found first stays.
        if (!hit || (best && hit->distance >= best_distance)) return;
        best = &r;
        best_distance = hit->distance;
        normal = frame.getBasis() * to_bt(hit->normal);
    }

    btVector3 from;
    btVector3 dir;
    btScalar best_distance;
    std::uint32_t mask;
    bool triggers;
    const ColliderRecord* best = nullptr;
    btVector3 normal{0.0f, 0.0f, 0.0f};
};

struct SphereQuery final : btBroadphaseAabbCallback {
    SphereQuery(const btVector3& center, btScalar radius, std::uint32_t mask, bool triggers)
        : center(center), radius(radius), mask(mask), triggers(triggers) {}

    bool process(const btBroadphaseProxy* proxy) override {
        for_each_collider(proxy, [this](const ColliderRecord& r, const btTransform& frame) { test(r, frame); });
        return true;
    }

    void test(const ColliderRecord& r, const btTransform& frame) {
        if (!(mask & layer_bit(r.collider->game_object().layer()))) return;
        if (!triggers && r.trigger) return;
        // The broadphase compares bounding boxes only, so a collider near a box corner can arrive
        // here without touching the sphere; this test decides on the true shape.
        if (sphere_touches_shape(r.desc, to_vec(frame.invXform(center)), radius)) found.push_back(r.collider);
    }

    btVector3 center;
    btScalar radius;
    std::uint32_t mask;
    bool triggers;
    std::vector<Collider*> found;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The Bullet side

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& self) : self(self) {
        world.setGravity(btVector3(0.0f, kDefaultGravity, 0.0f));
        // Static geometry only moves when code moves it, and then it is updated on the spot.
        world.setForceUpdateAllAabbs(false);
        // Must be in place before anything is added, because Bullet asks the filter when two
        // bounding boxes begin to overlap and keeps the pairs it accepts.
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    // The record lists are declared after the Bullet world and would be destroyed before it,
    // leaving it with dangling pointers, so the objects are taken out first. After an earlier
    // close() the lists are empty and nothing happens.
    ~Impl() { close(); }

    // Bullet's pools sized for a range of a few dozen colliders: 256 contact manifolds and
    // collision algorithms (the default is 4,096 of each, some 4 MB); past them Bullet takes
    // its memory from the heap, so a busier scene still works.
    static btDefaultCollisionConstructionInfo pool_sizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = kPoolSize;
        info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolSize;
        return info;
    }
    static constexpr int kPoolSize = 256;

    PhysicsWorld& self;
    // Declaration order matters in this group: the dispatcher points to the config, and the world
    // to the dispatcher, broadphase, solver and config. Members are destroyed in reverse, so the
    // world goes before what it uses.
    btDefaultCollisionConfiguration config{pool_sizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape empty_shape;
    PairFilter filter;

    // Records are held through unique_ptr so that their addresses stay put when a list grows or an
    // element changes its index.
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    // What the sync looks at: the records under the transforms that moved, kept for their room.
    std::uint64_t syncs = 0;
    std::vector<BodyRecord*> moved_bodies;
    std::vector<ColliderRecord*> moved_colliders;

    std::vector<Pair> pairs;
    // Maps a pair to its position in pairs. The two must change together, which erase_pair() takes
    // care of on removal.
    std::unordered_map<PairKey, std::size_t, PairKeyHash> pair_index;
    std::uint64_t steps = 0;

    // --- poses --------------------------------------------------------------------------------

    static void read_pose(ColliderRecord& r) {
        // Scale is left out here; it is read separately because a new scale calls for a new shape.
        const Transform& t = r.collider->transform();
        r.position = t.position();
        r.rotation = t.rotation();
    }

    static void read_pose(BodyRecord& b) {
        const Transform& t = b.rigidbody->transform();
        b.position = t.position();
        b.rotation = t.rotation();
    }

    [[nodiscard]] static btTransform shape_frame(const ColliderRecord& r) {
        // The offset is already scaled, so just the rotation and position apply. An object at (5,
        // 0, 0) turned 90 degrees about z with offset (0, 1, 0) has its shape centre at (4, 0, 0).
        return to_bt(r.position, r.rotation) * btTransform(btQuaternion::getIdentity(), to_bt(r.offset));
    }

    // Where a part's shape sits in its body's object frame.
    [[nodiscard]] static btTransform part_frame(const ColliderRecord& r, const BodyRecord& b) {
        const btTransform offset(btQuaternion::getIdentity(), to_bt(r.offset));
        // On the same object the two poses cancel out, and returning the offset directly avoids
        // rounding. For a child at (10, 2, 0) under a body at (10, 0, 0), unrotated and with
        // offset (0, 0.5, 0), the lines below give (0, 2.5, 0).
        if (&r.collider->game_object() == &b.rigidbody->game_object()) return offset;
        return to_bt(b.position, b.rotation).inverse() * to_bt(r.position, r.rotation) * offset;
    }

    void place_own_object(ColliderRecord& r) {
        const btTransform frame = shape_frame(r);
        r.object->setWorldTransform(frame);
        r.object->setInterpolationWorldTransform(frame);
        // make_own_object() places the object before adding it, when it has no bounding box in the
        // broadphase yet. Afterwards the box must be refreshed here, since Bullet was told not to
        // update the boxes of resting objects by itself.
        if (r.object->getBroadphaseHandle()) world.updateSingleAabb(r.object.get());
    }

    // Brings Bullet up to date with transforms moved by code: only the colliders and bodies on
    // the objects that moved and below them, bodies first, each in the world's order.
    void sync() {
        const std::vector<Transform*>& moved = self.engine_.moved_transforms();
        if (moved.empty()) return;
        // A new number makes the stamps of earlier syncs stale, so no record needs to be reset.
        ++syncs;
        moved_bodies.clear();
        moved_colliders.clear();
        for (Transform* t : moved) gather(t->game_object());
        self.engine_.clear_moved_transforms();
        // The gathered order depends on the order in which code moved things. Sorting by index
        // makes the updates independent of that.
        std::sort(moved_bodies.begin(), moved_bodies.end(),
                  [](const BodyRecord* a, const BodyRecord* b) { return a->index < b->index; });
        std::sort(moved_colliders.begin(), moved_colliders.end(),
                  [](const ColliderRecord* a, const ColliderRecord* b) { return a->index < b->index; });
        // Bodies go first because sync_collider() measures a part's place against its body's
        // stored pose. With the old pose, a child carried along by its parent would look as if it
        // had shifted, and the body would be rebuilt for nothing.
        for (BodyRecord* b : moved_bodies) sync_body(*b);
        for (ColliderRecord* r : moved_colliders) sync_collider(*r);
    }

    // Walks the whole branch, as children move with their parent. If a parent and its child are
    // both in the moved list, the stamp still lets each record in only once. Components that are
    // not registered have no record and are passed over.
    void gather(GameObject& object) {
        for (const auto& component : object.components()) {
            if (auto* c = component_cast<Collider>(component.get())) {
                if (ColliderRecord* r = record_of(*c); r && r->synced != syncs) {
                    r->synced = syncs;
                    moved_colliders.push_back(r);
                }
            } else if (auto* rb = component_cast<RigidBody>(component.get())) {
                if (BodyRecord* b = record_of(*rb); b && b->synced != syncs) {
                    b->synced = syncs;
                    moved_bodies.push_back(b);
                }
            }
        }
        for (GameObject* child : object.children()) gather(*child);
    }

    void sync_body(BodyRecord& b) {
        const Transform& t = b.rigidbody->transform();
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        // An exact comparison is enough: write_back() stores the pose as the transform returns it,
        // so moves made by the simulation itself end here and are not mistaken for a teleport.
        if (position == b.position && rotation == b.rotation) return;
        b.position = position;
        b.rotation = rotation;
        const btTransform pose = to_bt(position, rotation) * b.frame;
        btRigidBody& body = *b.body;
        body.setWorldTransform(pose);
        if (b.owner.dynamic) {
            // Code moved a dynamic body: a teleport, keeping its velocity. A kinematic body keeps
            // its previous pose as the interpolation pose so that Bullet derives its velocity.
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
        }
        world.updateSingleAabb(&body);
    }

    void sync_collider(ColliderRecord& r) {
        const Transform& t = r.collider->transform();
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        const Vec3 scale = t.lossy_scale();
        if (position == r.position && rotation == r.rotation && scale == r.scale) return;
        r.position = position;
        r.rotation = rotation;
        if (scale != r.scale) {
            // Position and rotation were stored just above, so refresh_shape() puts the new shape
            // in the new place and no separate move is needed.
            r.scale = scale;
            refresh_shape(r);
            return;
        }
        if (!r.part) {
            place_own_object(r);
            return;
        }
        // A part on its body's own object moves with the body; one further down may have moved on it.
        BodyRecord& b = *r.body;
        if (&r.collider->game_object() == &b.rigidbody->game_object()) return;
        // A lone part has its offset folded into the body's frame and keeps an identity local, so
        // its place has to be compared with b.frame instead.
        const btTransform& current = b.parts.size() == 1 ? b.frame : r.local;
        // The tolerance is essential: when body and child move together, the relative frame comes
        // out slightly different through rounding, and an exact test would rebuild the body on
        // such moves.
        if (!nearly_same(part_frame(r, b), current)) rebuild_body(b);
    }

    // --- colliders ----------------------------------------------------------------------------

    [[nodiscard]] static BodyRecord* nearest_body(const GameObject& object) {
        // Starts at the object itself and climbs. A RigidBody without a record is skipped, so the
        // search goes on to the next registered one above it.
        for (const GameObject* o = &object; o; o = o->parent())
            for (RigidBody* rb : o->get_components<RigidBody>())
                if (BodyRecord* b = record_of(*rb)) return b;
        return nullptr;
    }

    void make_own_object(ColliderRecord& r) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.get());
        // The owner of a rider names its body, so the pair filter can keep the two apart, but is
        // never marked dynamic, because its object only follows the transform.
        r.owner = ObjectOwner{r.body, &r, r.trigger, false};
        r.object->setUserPointer(&r.owner);
        int flags = r.object->getCollisionFlags();
        // With this flag Bullet still finds contact points, which the enter and exit events depend
        // on, but does not push anything apart.
        if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        r.object->setCollisionFlags(flags);
        // Riders are moved every step; static geometry rests unless code moves it.
        r.object->setActivationState(r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        place_own_object(r);
        world.addCollisionObject(r.object.get(), kGroup, kMask);
    }

    // Puts a detached collider onto a body (or none); the body's shape is rebuilt by the caller.
    void attach(ColliderRecord& r, BodyRecord* body) {
        read_pose(r);
        r.body = body;
        // Solid colliders lend their shape to the body. A trigger cannot, since the no-response
        // flag applies to a whole collision object, so it gets its own and rides along.
        if (body && !r.trigger) {
            r.part = true;
            body->parts.push_back(&r);
            return;
        }
        r.part = false;
        if (body) body->riders.push_back(&r);
        make_own_object(r);
    }

    // Takes a collider off whatever carries it; returns the body whose shape must be rebuilt.
    BodyRecord* detach(ColliderRecord& r) {
        // Null for a rider or static collider, whose own object simply disappears. For a part,
        // Bullet's body still refers to its shape on return, so the caller must rebuild or remove
        // that body before the shape is freed.
        BodyRecord* rebuild = nullptr;
        if (r.part) {
            std::erase(r.body->parts, &r);
            rebuild = r.body;
        } else {
            if (r.object) {
                if (r.object->getBroadphaseHandle()) world.removeCollisionObject(r.object.get());
                r.object.reset();
            }
            if (r.body) std::erase(r.body->riders, &r);
        }
        r.body = nullptr;
        r.part = false;
        r.local = btTransform::getIdentity();
        r.local_is_identity = true;
        return rebuild;
    }

    // Registers a collider with its current trigger flag, scale and shape; a second call for a
    // registered one does nothing. Only a solid that joins a body forces a rebuild, as a trigger
    // or static collider enters the world through its own object.
    void add_collider(Collider& c) {
        if (record_of(c)) return;
        auto made = std::make_unique<ColliderRecord>();
        ColliderRecord& r = *made;
        r.collider = &c;
        r.index = colliders.size();
        r.trigger = c.is_trigger();
        r.scale = c.transform().lossy_scale();
        r.desc = c.shape(r.scale);
        r.offset = c.scaled_center(r.scale);
        r.shape = make_shape(r.desc);
        colliders.push_back(std::move(made));
        bind(c, &self, &r);
        BodyRecord* body = nearest_body(c.game_object());
        attach(r, body);
        if (r.part) rebuild_body(*body);
    }

    std::vector<Leaving> remove_collider(Collider& c) {
        ColliderRecord* r = record_of(c);
        if (!r) return {};
        // Must come first: finding and erasing pairs needs the record, and the events need its
        // collider. They are handed back to the caller so that callbacks run after the world is
        // consistent again.
        std::vector<Leaving> leaving = take_pairs_of(r);
        // The rebuild has to happen before the record is dropped below, because until then the old
        // Bullet body points to the shape the record owns.
        if (BodyRecord* b = detach(*r)) rebuild_body(*b);
        bind(c, nullptr, nullptr);
        const std::size_t i = r->index;
        // The last record fills the gap, so removal shifts nothing else: taking out index 1 of
        // four moves record 3 to index 1. The assignment frees the removed record, so r must not
        // be used after it.
        if (i + 1 != colliders.size()) {
            colliders[i] = std::move(colliders.back());
            colliders[i]->index = i;
        }
        colliders.pop_back();
        return leaving;
    }

    // A shape field or the scale changed: new Bullet shape, same place.
    void refresh_shape(ColliderRecord& r) {
        r.desc = r.collider->shape(r.scale);
        r.offset = r.collider->scaled_center(r.scale);
        // The old shape stays alive until nothing in Bullet refers to it any more.
        std::unique_ptr<btCollisionShape> old = std::move(r.shape);
        r.shape = make_shape(r.desc);
        if (r.part) {
            rebuild_body(*r.body);
            return;
        }
        // Taking the object out and adding it again makes Bullet drop contact points computed with
        // the old shape. The entry in pairs stays, so a collider that still touches its neighbour
        // in the next step causes no exit and no new enter.
        world.removeCollisionObject(r.object.get());
        r.object->setCollisionShape(r.shape.get());
        place_own_object(r);
        world.addCollisionObject(r.object.get(), kGroup, kMask);
    }

    // --- bodies -------------------------------------------------------------------------------

    // Makes the Bullet body anew from the parts and settings, keeping its motion.
    void rebuild_body(BodyRecord& b) {
        RigidBody& rb = *b.rigidbody;
        // The first build starts from the velocities stored in the component. On later builds the
        // running Bullet body knows better and its values replace them.
        btVector3 linear = to_bt(initial_velocity(rb));
        btVector3 angular = to_bt(initial_angular_velocity(rb));
        if (b.body) {
            linear = b.body->getLinearVelocity();
            angular = b.body->getAngularVelocity();
            if (b.body->getBroadphaseHandle()) world.removeRigidBody(b.body.get());
        }
        // The body goes before the compound because it points to it; Bullet does not own shapes.
        b.body.reset();
        b.compound.reset();

        read_pose(b);
        b.frame = btTransform::getIdentity();
        // A body with no solid collider still needs a shape in Bullet; this one collides with
        // nothing.
        btCollisionShape* shape = &empty_shape;
        // A lone shape is used directly and the body's frame is moved to its centre, which is also
        // where Bullet puts the centre of mass. With several parts the frame stays at the object's
        // origin, so the mass centre lies there.
        if (b.parts.size() == 1) {
            ColliderRecord& r = *b.parts.front();
            read_pose(r);
            b.frame = part_frame(r, b);
            r.local = btTransform::getIdentity();
            r.local_is_identity = true;
            shape = r.shape.get();
        } else if (b.parts.size() > 1) {
            b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
            for (ColliderRecord* r : b.parts) {
                read_pose(*r);
                r->local = part_frame(*r, b);
                r->local_is_identity = false;
                // Children are added in the order of b.parts; part_at() relies on this to turn a
                // child index back into a collider.
                b.compound->addChildShape(r->local, r->shape.get());
            }
            shape = b.compound.get();
        }

        const bool kinematic = rb.is_kinematic();
        // Kinematic bodies get mass zero, since forces and contacts must not move them.
        const btScalar mass = kinematic ? 0.0f : std::max(rb.mass(), kMinMass);
        // A solid cube of side 1 has an inertia of mass / 6 about each axis, so a body of mass 3
        // without parts gets 0.5.
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (!kinematic) {
            // A body without solid colliders still falls; give it the inertia of a unit cube.
            if (b.parts.empty())
                inertia = btVector3(1.0f, 1.0f, 1.0f) * (mass / 6.0f);
            else
                shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = to_bt(b.position, b.rotation) * b.frame;
        // Drag 1 becomes 1 - e^-1, about 0.63, the share of speed lost in one second. The cap
        // holds Bullet's limit of 1 for damping.
        info.m_linearDamping = std::min<btScalar>(1.0f, bullet_damping(rb.drag()));
        info.m_angularDamping = std::min<btScalar>(1.0f, bullet_damping(rb.angular_drag()));
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        b.body = std::make_unique<btRigidBody>(info);
        // Written again on each rebuild because the kinematic setting may have changed, and the
        // pair filter and sync_body() go by the dynamic flag.
        b.owner = ObjectOwner{&b, nullptr, false, !kinematic};
        b.body->setUserPointer(&b.owner);
        if (kinematic) {
            b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.body->setActivationState(DISABLE_DEACTIVATION);
        }
        // The flag has to be set before addRigidBody(), which otherwise gives the body the world's
        // gravity.
        if (!rb.use_gravity()) {
            b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
        }
        // A zero angular factor stops contacts and torques from adding spin, but spin carried over
        // from the old body would go on, so it is cleared as well.
        if (rb.freeze_rotation()) {
            b.body->setAngularFactor(0.0f);
            angular.setZero();
        }
        world.addRigidBody(b.body.get(), kGroup, kMask);
        // A kinematic body's velocity is derived by Bullet from how its pose changes, so the saved
        // values are not applied to it.
        if (!kinematic) {
            b.body->setLinearVelocity(linear);
            b.body->setAngularVelocity(angular);
        }
    }

    void add_body(RigidBody& rb) {
        if (record_of(rb)) return;
        auto made = std::make_unique<BodyRecord>();
        BodyRecord& b = *made;
        b.rigidbody = &rb;
        b.index = bodies.size();
        bodies.push_back(std::move(made));
        // Binding comes before the search below, since nearest_body() recognises a body by its
        // record.
        bind(rb, &self, &b);

        // The colliders on this object and below it that now move with this body.
        std::vector<ColliderRecord*> joining;
        collect_joining(rb.game_object(), b, joining);
        std::vector<BodyRecord*> left;
        // A collider may come from a body further up or from static geometry. The bodies that lose
        // parts are noted once each, and the rebuilds wait until the moves are done, so that no
        // body is rebuilt per collider.
        for (ColliderRecord* r : joining) {
            if (BodyRecord* old = detach(*r); old && std::find(left.begin(), left.end(), old) == left.end())
                left.push_back(old);
            attach(*r, &b);
        }
        // The new body has no Bullet object until the last line, so nothing between here and there
        // may use b.body.
        for (BodyRecord* old : left) rebuild_body(*old);
        rebuild_body(b);
    }

    static void collect_joining(const GameObject& object, const BodyRecord& b, std::vector<ColliderRecord*>& out) {
        if (nearest_body(object) != &b) return;  // a body further down takes this branch
        for (Collider* c : object.get_components<Collider>())
            if (ColliderRecord* r = record_of(*c)) out.push_back(r);
        for (const GameObject* child : object.children()) collect_joining(*child, b, out);
    }

    void remove_body(RigidBody& rb) {
        BodyRecord* found = record_of(rb);
        if (!found) return;
        BodyRecord& b = *found;
        // Saves the motion in the component, where rebuild_body() picks it up if the body is added
        // again.
        mirror_velocity(rb, to_vec(b.body->getLinearVelocity()), to_vec(b.body->getAngularVelocity()));
        if (b.body->getBroadphaseHandle()) world.removeRigidBody(b.body.get());
        // A copy is needed, because detach() erases from the very lists being walked. The body it
        // returns is ignored here, as that body is about to go.
        std::vector<ColliderRecord*> moving = b.parts;
        moving.insert(moving.end(), b.riders.begin(), b.riders.end());
        for (ColliderRecord* r : moving) detach(*r);
        // Once unbound, this body is invisible to nearest_body(), so the loop further down finds
        // the next one up instead of this one.
        bind(rb, nullptr, nullptr);
        const std::size_t i = b.index;
        if (i + 1 != bodies.size()) {
            bodies[i] = std::move(bodies.back());
            bodies[i]->index = i;
        }
        bodies.pop_back();

        // Its colliders go to the next body up, or become static geometry.
        std::vector<BodyRecord*> joined;
        for (ColliderRecord* r : moving) {
            BodyRecord* next = nearest_body(r->collider->game_object());
            attach(*r, next);
            if (r->part && std::find(joined.begin(), joined.end(), next) == joined.end()) joined.push_back(next);
        }
        for (BodyRecord* next : joined) rebuild_body(*next);
    }

    // --- stepping -----------------------------------------------------------------------------

    void write_back() {
        for (auto& made : bodies) {
            BodyRecord& b = *made;
            // Kinematic bodies are led by their transforms, so there is nothing to write back.
            if (!b.owner.dynamic) continue;
            btRigidBody& body = *b.body;
            // A body that fell asleep in this step has made its last move; that one is written too.
            const bool active = body.isActive();
            const bool moved = active || b.was_active;
            b.was_active = active;
            if (!moved) continue;
            // Undoes the shape frame: the Bullet pose is the object's pose times b.frame, so
            // multiplying by the inverse gives the object's pose.
            const btTransform pose = body.getWorldTransform() * b.frame.inverse();
            Transform& t = b.rigidbody->transform();
            t.set_position(to_vec(pose.getOrigin()));
            t.set_rotation(to_quat(pose.getRotation()));
            // Read back from the transform and not copied from the pose, because conversion
            // through a parent may round. A difference would make the next sync() treat the body
            // as teleported and wake it, so it could not stay asleep.
            b.position = t.position();
            b.rotation = t.rotation();
            // Bullet moves bodies after its collision pass, so the bounding box is refreshed here
            // for queries made before the next step.
            world.updateSingleAabb(&body);
            mirror_velocity(*b.rigidbody, to_vec(body.getLinearVelocity()), to_vec(body.getAngularVelocity()));
        }
    }

    // The order is fixed: moves by code go in first, velocities are kept before contacts alter
    // them, and transforms are written before events, so that callbacks see where things ended up.
    void step(btScalar dt) {
        sync();
        for (auto& b : bodies)
            if (b->owner.dynamic) b->velocity_before_step = b->body->getLinearVelocity();
        // With zero substeps Bullet advances exactly once by dt, with no time accumulator of its
        // own; the caller is the one keeping the fixed rhythm.
        world.stepSimulation(dt, 0);
        write_back();
        report_contacts();
    }

    // --- pairs and their events ---------------------------------------------------------------

    void erase_pair(std::size_t i) {
        // The key is erased while pairs[i] still holds the old pair. Then the last pair moves into
        // the gap and its index entry is corrected: erasing 2 of 5 moves pair 4 to position 2.
        pair_index.erase(key_of(pairs[i].a, pairs[i].b));
        if (i + 1 != pairs.size()) {
            pairs[i] = std::move(pairs.back());
            pair_index[key_of(pairs[i].a, pairs[i].b)] = i;
        }
        pairs.pop_back();
    }

    // The pointer leads into a vector, so it is good only until pairs are added or erased. After a
    // callback it has to be looked up again.
    [[nodiscard]] Pair* find_pair(const Collider& a, const Collider& b) {
        const ColliderRecord* ra = record_of(a);
        const ColliderRecord* rb = record_of(b);
        if (!ra || !rb) return nullptr;
        auto it = pair_index.find(key_of(ra, rb));
        return it == pair_index.end() ? nullptr : &pairs[it->second];
    }

    [[nodiscard]] static Leaving leaving(const Pair& p) {
        return Leaving{Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider), p.told_a, p.told_b};
    }

    std::vector<Leaving> take_pairs_of(const ColliderRecord* r) {
        std::vector<Leaving> out;
        // Counting down suits erase_pair(): the pair that fills the gap comes from the end and has
        // already been examined.
        for (std::size_t i = pairs.size(); i-- > 0;) {
            const Pair& p = pairs[i];
            if (p.a != r && p.b != r) continue;
            // Solid pairs end silently, having no exit event, and a trigger pair nobody was told
            // about needs none.
            if (p.trigger && (p.told_a || p.told_b)) out.push_back(leaving(p));
            erase_pair(i);
        }
        return out;
    }

    [[nodiscard]] static ColliderRecord* part_at(const btCollisionObject* object, int index) {
        const ObjectOwner& owner = owner_of(object);
        if (owner.single) return owner.single;
        const std::vector<ColliderRecord*>& parts = owner.body->parts;
        // The lone shape is used without a compound, so Bullet's index does not name a child and
        // is ignored.
        if (parts.size() == 1) return parts.front();
        if (index >= 0 && static_cast<std::size_t>(index) < parts.size()) return parts[index];
        return nullptr;
    }

    // Dynamic bodies report their speed from before the step, since the solver has already stopped
    // or deflected them by now. Static geometry counts as still.
    [[nodiscard]] static Vec3 velocity_of(const ColliderRecord& r) {
        if (!r.body) return Vec3(0.0f);
        if (r.body->owner.dynamic) return to_vec(r.body->velocity_before_step);
        return to_vec(r.body->body->getLinearVelocity());
    }

    void report_contacts() {
        const std::uint64_t step = ++steps;
        std::vector<std::size_t> begun;
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const int count = manifold->getNumContacts();
            // Bullet keeps a manifold while two bounding boxes overlap, even when the shapes
            // inside do not touch.
            if (count == 0) continue;
            const btCollisionObject* body0 = manifold->getBody0();
            const btCollisionObject* body1 = manifold->getBody1();
            for (int k = 0; k < count; ++k) {
                const btManifoldPoint& point = manifold->getContactPoint(k);
                ColliderRecord* r0 = part_at(body0, point.m_index0);
                ColliderRecord* r1 = part_at(body1, point.m_index1);
                if (!r0 || !r1 || r0 == r1) continue;
                const PairKey key = key_of(r0, r1);
                auto it = pair_index.find(key);
                std::size_t index;
                if (it != pair_index.end()) {
                    index = it->second;
                } else {
                    // Applies to new pairs only. A point 0.005 apart begins nothing, since that
                    // exceeds 0.0001, but it does keep an existing pair alive through the line
                    // that sets seen.
                    if (point.getDistance() > kTouching) continue;
                    index = pairs.size();
                    Pair& made = pairs.emplace_back();
                    made.a = r0;
                    made.b = r1;
                    made.trigger = r0->trigger || r1->trigger;
                    made.began = step;
                    pair_index.emplace(key, index);
                    begun.push_back(index);
                }
                Pair& p = pairs[index];
                p.seen = step;
                // Contact points are gathered just for solids in their first step, the one the
                // collision event describes.
                if (p.began != step || p.trigger) continue;
                // A point may name the two colliders in the opposite order to the pair. Then the
                // positions change places and the normal is negated, so that b_to_a points from b
                // to a in either case.
                if (p.a == r0)
                    p.contacts.push_back({point.getPositionWorldOnA(), point.getPositionWorldOnB(),
                                          point.m_normalWorldOnB, point.getDistance()});
                else
                    p.contacts.push_back({point.getPositionWorldOnB(), point.getPositionWorldOnA(),
                                          -point.m_normalWorldOnB, point.getDistance()});
            }
        }

        // Events are gathered first: the calls may enable, disable and destroy anything.
        std::vector<Entering> entering;
        std::vector<Impact> impacts;
        // These positions are valid only until pairs are erased, so new pairs must be read before
        // the loop that removes ended ones.
        for (const std::size_t index : begun) {
            Pair& p = pairs[index];
            if (p.trigger) {
                entering.push_back({Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider)});
            } else {
                impacts.push_back({Ref<Collider>(p.a->collider), Ref<Collider>(p.b->collider), velocity_of(*p.a),
                                   velocity_of(*p.b), std::move(p.contacts)});
                p.contacts.clear();
            }
        }
        std::vector<Leaving> leaving_now;
        for (std::size_t i = pairs.size(); i-- > 0;) {
            // Pairs begun or still touching were stamped with this step above; the rest have
            // ended.
            if (pairs[i].seen == step) continue;
            if (pairs[i].trigger && (pairs[i].told_a || pairs[i].told_b)) leaving_now.push_back(leaving(pairs[i]));
            erase_pair(i);
        }

        // Exits go out before enters, and collisions last. From here on the code works from copies
        // and references, and looks a trigger pair up again before using it.
        for (const Leaving& l : leaving_now) tell_exit(l);
        for (const Entering& e : entering) tell_enter(e);
        for (const Impact& i : impacts) tell_impact(i);
    }

    void tell_enter(const Entering& e) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) return;
        Pair* p = find_pair(*a, *b);
        if (!p) return;  // ended by an earlier call
        const Ref<GameObject> object_a(&a->game_object());
        const Ref<GameObject> object_b(&b->game_object());
        // Marked before the call: if a callback removes either collider, take_pairs_of() then
        // sends a matching exit to a's object, and none to b's, which has not heard an enter yet.
        p->told_a = true;
        tell(object_a, [&](Component& c) {
            if (Collider* other = e.b.get()) c.on_trigger_enter(*other);
        });
        // The calls above may have destroyed a collider, ended the pair or moved it within the
        // vector, so the earlier pointers are not reused.
        a = e.a.get();
        b = e.b.get();
        if (!a || !b || !(p = find_pair(*a, *b))) return;
        p->told_b = true;
        tell(object_b, [&](Component& c) {
            if (Collider* other = e.a.get()) c.on_trigger_enter(*other);
        });
    }

    static void tell_impact(const Impact& i) {
        Collider* a = i.a.get();
        Collider* b = i.b.get();
        if (!a || !b) return;
        Collision for_a;
        for_a.collider = b;
        for_a.game_object = &b->game_object();
        for_a.rigidbody = b->attached_rigidbody();
        for_a.this_collider = a;
        // The velocity of the other collider as seen from this one. If a falls at (0, -5, 0) onto
        // static b, a's object is told (0, 5, 0) and b's (0, -5, 0).
        for_a.relative_velocity = i.velocity_b - i.velocity_a;
        Collision for_b;
        for_b.collider = a;
        for_b.game_object = &a->game_object();
        for_b.rigidbody = a->attached_rigidbody();
        for_b.this_collider = b;
        for_b.relative_velocity = i.velocity_a - i.velocity_b;
        for (const RawContact& c : i.contacts) {
            // Each side gets the point on the other's surface, with the normal pointing out of
            // that surface towards itself.
            for_a.contacts.push_back({to_vec(c.on_b), to_vec(c.b_to_a), c.distance});
            for_b.contacts.push_back({to_vec(c.on_a), -to_vec(c.b_to_a), c.distance});
        }
        const Ref<GameObject> object_a(&a->game_object());
        const Ref<GameObject> object_b(&b->game_object());
        tell(object_a, [&](Component& c) { c.on_collision_enter(for_a); });
        // If a's callbacks destroyed either collider, b's object is not told, because for_b points
        // to both.
        if (!i.a.get() || !i.b.get()) return;
        tell(object_b, [&](Component& c) { c.on_collision_enter(for_b); });
    }

    // --- shutting down ------------------------------------------------------------------------

    // Takes everything out of Bullet and unhooks the components, touching nothing else of theirs:
    // while the engine shuts down, objects and parents may already be gone.
    void close() {
        pairs.clear();
        pair_index.clear();
        for (auto& b : bodies)
            if (b->body && b->body->getBroadphaseHandle()) world.removeRigidBody(b->body.get());
        for (auto& r : colliders)
            if (r->object && r->object->getBroadphaseHandle()) world.removeCollisionObject(r->object.get());
        // With their pointers cleared, components destroyed later no longer call into this world.
        // This must precede clearing the lists, which hold the way to the components.
        for (auto& b : bodies) bind(*b->rigidbody, nullptr, nullptr);
        for (auto& r : colliders) bind(*r->collider, nullptr, nullptr);
        bodies.clear();
        colliders.clear();
    }
};

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    // Creates the world on demand, in contrast to find(), which checks with has() first so that a
    // mere query creates nothing.
    PhysicsWorldSlot& slot = engine.services().get<PhysicsWorldSlot>();
    if (!slot.world) slot.world = std::make_unique<PhysicsWorld>(engine, Key{});
    return *slot.world;
}

PhysicsWorld* PhysicsWorld::find(Engine& engine) {
    if (!engine.services().has<PhysicsWorldSlot>()) return nullptr;
    return engine.services().get<PhysicsWorldSlot>().world.get();
}

PhysicsWorld::PhysicsWorld(Engine& engine, Key) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
    engine_.add_system(this);
    // sync() depends entirely on the engine's list of moved transforms, so the engine has to
    // collect them for as long as this world exists.
    engine_.keep_moved_transforms(true);
}

PhysicsWorld::~PhysicsWorld() {
    // Records are released while the engine still knows this system; only then are the collecting
    // of moves and the registration ended.
    impl_->close();
    engine_.keep_moved_transforms(false);
    engine_.remove_system(this);
}

void PhysicsWorld::bind(Collider& c, PhysicsWorld* world, detail::ColliderRecord* record) {
    c.world_ = world;
    c.record_ = record;
}

void PhysicsWorld::bind(RigidBody& b, PhysicsWorld* world, detail::BodyRecord* record) {
    b.world_ = world;
    b.record_ = record;
}

detail::ColliderRecord* PhysicsWorld::record_of(const Collider& c) { return c.record_; }
detail::BodyRecord* PhysicsWorld::record_of(const RigidBody& b) { return b.record_; }
Vec3 PhysicsWorld::initial_velocity(const RigidBody& b) { return b.velocity_; }
Vec3 PhysicsWorld::initial_angular_velocity(const RigidBody& b) { return b.angular_velocity_; }

// Keeps the component's velocity fields current, so they can be read without Bullet and survive
// the removal of the body.
void PhysicsWorld::mirror_velocity(RigidBody& b, const Vec3& linear, const Vec3& angular) {
    b.velocity_ = linear;
    b.angular_velocity_ = angular;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                                std::uint32_t layer_mask, bool hit_triggers) {
    const float length = glm::length(direction);
    // The negated comparisons also reject NaN, which fails every ordinary comparison. An infinite
    // max_distance passes and is cut to kMaxRayDistance below.
    if (!(length > 0.0f) || !std::isfinite(length) || !(max_distance >= 0.0f)) return std::nullopt;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return std::nullopt;
    const Vec3 unit = direction / length;
    const float distance = std::min(max_distance, kMaxRayDistance);
    // Objects may have been moved by code since the last step, so the query brings Bullet up to
    // date first.
    impl_->sync();
    const btVector3 from = to_bt(origin);
    RayQuery query(from, to_bt(unit), distance, layer_mask, hit_triggers);
    impl_->broadphase.rayTest(from, to_bt(origin + unit * distance), query);
    if (!query.best) return std::nullopt;
    RaycastHit hit;
    hit.distance = query.best_distance;
    hit.point = origin + unit * query.best_distance;
    hit.normal = glm::normalize(to_vec(query.normal));
    hit.collider = query.best->collider;
    hit.object = &hit.collider->game_object();
    hit.rigidbody = hit.collider->attached_rigidbody();
    return hit;
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(const Vec3& center, float radius, std::uint32_t layer_mask,
                                                    bool hit_triggers) {
    // A radius of zero is allowed and asks which shapes touch the point; negative, infinite and
    // NaN radii find nothing.
    if (!(radius >= 0.0f) || !std::isfinite(radius)) return {};
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) return {};
    impl_->sync();
    SphereQuery query(to_bt(center), radius, layer_mask, hit_triggers);
    impl_->broadphase.aabbTest(to_bt(center - Vec3(radius)), to_bt(center + Vec3(radius)), query);
    // The move is written out because a member of a local variable would otherwise be copied on
    // return.
    return std::move(query.found);
}

Vec3 PhysicsWorld::gravity() const { return to_vec(impl_->world.getGravity()); }

void PhysicsWorld::set_gravity(const Vec3& gravity) {
    impl_->world.setGravity(to_bt(gravity));
    // Bullet passes a new gravity to awake bodies only; sleeping ones would wake up with the old.
    for (auto& b : impl_->bodies)
        if (b->owner.dynamic && b->rigidbody->use_gravity()) b->body->setGravity(to_bt(gravity));
}

std::size_t PhysicsWorld::collider_count() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

void PhysicsWorld::fixed_step(double dt) { impl_->step(static_cast<btScalar>(dt)); }

void PhysicsWorld::add_collider(Collider& collider) { impl_->add_collider(collider); }

void PhysicsWorld::remove_collider(Collider& collider, bool tell_exits) {
    if (collider.lifetime_ended()) {
        // The engine is shutting down: parents and neighbours may be gone already.
        impl_->close();
        return;
    }
    // By the time the exits are sent, the collider is out of the world and its pairs are gone, so
    // callbacks may change the world freely.
    const std::vector<Leaving> leaving = impl_->remove_collider(collider);
    if (tell_exits)
        for (const Leaving& l : leaving) tell_exit(l);
}

void PhysicsWorld::collider_shape_changed(Collider& collider) {
    ColliderRecord* r = record_of(collider);
    if (!r) return;
    // Pose and scale are read here because the transform may have moved since the last sync;
    // otherwise the new shape would be placed at the old pose.
    Impl::read_pose(*r);
    r->scale = collider.transform().lossy_scale();
    impl_->refresh_shape(*r);
}

void PhysicsWorld::collider_trigger_changed(Collider& collider) {
    // As a trigger and as a solid a collider takes part in different pairs: it leaves, then
    // comes back as what it is now.
    remove_collider(collider, true);
    // The exit callbacks just sent may have disabled the collider, or disabled and enabled it so
    // that it is registered again; both cases must not add it here.
    if (collider.is_active_and_enabled() && !record_of(collider)) impl_->add_collider(collider);
}

void PhysicsWorld::add_body(RigidBody& body) { impl_->add_body(body); }

void PhysicsWorld::remove_body(RigidBody& body) {
    if (body.lifetime_ended()) {
        // The engine is shutting down: parents and neighbours may be gone already.
        impl_->close();
        return;
    }
    impl_->remove_body(body);
}

// Mass, drag, gravity use and the like are applied by rebuilding, which keeps the current motion.
// A body that is not registered needs nothing, as its settings are read when it is added.
void PhysicsWorld::body_settings_changed(RigidBody& body) {
    if (BodyRecord* b = record_of(body)) impl_->rebuild_body(*b);
}

// ---------------------------------------------------------------------------------------------
// Queries on an engine

std::optional<RaycastHit> raycast(Engine& engine, const Vec3& origin, const Vec3& direction, float max_distance,
                                  std::uint32_t layer_mask, bool hit_triggers) {
    // An engine that has never had a collider or body registered has no world, and the answer is
    // then simply no hit.
    PhysicsWorld* world = PhysicsWorld::find(engine);
    if (!world) return std::nullopt;
    return world->raycast(origin, direction, max_distance, layer_mask, hit_triggers);
}

std::vector<Collider*> overlap_sphere(Engine& engine, const Vec3& center, float radius, std::uint32_t layer_mask,
                                      bool hit_triggers) {
    PhysicsWorld* world = PhysicsWorld::find(engine);
    if (!world) return {};
    return world->overlap_sphere(center, radius, layer_mask, hit_triggers);
}

}  // namespace bv
