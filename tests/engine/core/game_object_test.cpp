// Objects in the hierarchy: re-parenting that keeps the world pose (or the local one), refused
// cycles, activation following the parent, component look-ups that skip components being
// destroyed and the cast they go through, paths and layers.
#include "engine/core/game_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "support/probe.h"

namespace bv {
namespace {

using test::Probe;

// Each test builds a small hierarchy in a fresh Engine, changes it through GameObject calls, and
// reads the result back at once. Only the activation test steps the engine, because it needs the
// component running before the parent changes. Poses are compared within a tolerance, while
// parents, children, paths and events are compared exactly. The cast test needs no engine: it owns
// bare components and compares component_cast with dynamic_cast pointer by pointer.
constexpr float kTolerance = 1e-4f;

void expect_vec_near(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Compares what the rotations do to the three axes instead of their four numbers, since q and -q
// are the same rotation but differ in every nonzero component.
void expect_same_rotation(const Quat& actual, const Quat& expected) {
    for (const Vec3& axis : {kRight, kUp, kForward}) expect_vec_near(actual * axis, expected * axis);
}

TEST(GameObject, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    for (bool keep_world : {true, false}) {
        SCOPED_TRACE(keep_world ? "keep world" : "keep local");
        Engine engine;
        GameObject& parent = engine.create_object("parent");
        parent.transform().set_local_position({10.0f, 0.0f, -4.0f});
        parent.transform().set_local_euler_angles({0.0f, 90.0f, 0.0f});
        // The scale is the same on all axes. With an uneven one, a child turned at an angle to the
        // parent would be sheared, and no local position, rotation and scale could restore its
        // world pose.
        parent.transform().set_local_scale(Vec3(2.0f));
        GameObject& o = engine.create_object("o");
        o.transform().set_local_position({1.0f, 2.0f, 3.0f});
        o.transform().set_local_euler_angles({10.0f, 30.0f, 0.0f});
        // Taken while o has no parent, so these are the world values the keep-world case must
        // still show afterwards.
        const Vec3 world_position = o.transform().position();
        const Quat world_rotation = o.transform().rotation();

        o.set_parent(&parent, keep_world);

        ASSERT_EQ(o.parent(), &parent);
        ASSERT_EQ(parent.children(), (std::vector<GameObject*>{&o}));
        if (keep_world) {
            expect_vec_near(o.transform().position(), world_position);
            expect_same_rotation(o.transform().rotation(), world_rotation);
            expect_vec_near(o.transform().lossy_scale(), Vec3(1.0f));
            // The local scale makes up for the parent's: 0.5 under a parent scaled 2 gives the
            // world scale of 1 checked above.
            expect_vec_near(o.transform().local_scale(), Vec3(0.5f));
        } else {
            expect_vec_near(o.transform().local_position(), {1.0f, 2.0f, 3.0f});
            // Local (1, 2, 3) under a parent turned 90 degrees and scaled 2: x goes to -z.
            expect_vec_near(o.transform().position(), {10.0f + 6.0f, 4.0f, -4.0f - 2.0f});
        }

        // Read again here because the two cases now differ: with keep_world o is still at (1, 2,
        // 3), otherwise it is at (16, 4, -6). Unparenting must preserve either one.
        const Vec3 before_unparent = o.transform().position();
        o.set_parent(nullptr);  // keeps the world pose by default
        EXPECT_EQ(o.parent(), nullptr);
        EXPECT_TRUE(parent.children().empty());
        expect_vec_near(o.transform().position(), before_unparent);
    }
}

TEST(GameObject, SetParentRefusesCycles) {
    Engine engine;
    GameObject& a = engine.create_object("a");
    GameObject& b = engine.create_object("b", &a);
    GameObject& c = engine.create_object("c", &b);

    // c is a's grandchild, so this link would close a loop with no root to walk up to. It is
    // refused without an error, as is a's link to itself, and the hierarchy stays as it was.
    a.set_parent(&c);
    a.set_parent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(c.root(), &a);
    EXPECT_EQ(c.path(), "/a/b/c");

    c.set_parent(&a);  // a legal move: c becomes b's sibling
    EXPECT_EQ(c.path(), "/a/c");
    // The order counts in this comparison: c joins behind b, the child a already had.
    EXPECT_EQ(a.children(), (std::vector<GameObject*>{&b, &c}));
    EXPECT_TRUE(b.children().empty());
}

TEST(GameObject, ReparentingFollowsTheNewParentsActivation) {
    Engine engine;
    GameObject& off = engine.create_object("off");
    off.set_active(false);
    GameObject& o = engine.create_object("o");
    o.add_component<Probe>().label = "o";
    engine.step(1.0 / 60.0);
    // The log belongs to the Probe class, not to one object, and the checks below compare it
    // whole, so whatever was recorded before the re-parenting has to go first.
    Probe::events().clear();

    o.set_parent(&off);
    EXPECT_FALSE(o.active_in_hierarchy());
    EXPECT_TRUE(o.active_self());
    // No step runs in between: the hook fires inside set_parent itself. active_self stays true,
    // which is why leaving the inactive parent is enough to enable o again.
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"o:on_disable"}));
    o.set_parent(nullptr);
    EXPECT_TRUE(o.active_in_hierarchy());
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"o:on_disable", "o:on_enable"}));
}

TEST(GameObject, ComponentLookUpsSkipComponentsBeingDestroyed) {
    Engine engine;
    GameObject& root = engine.create_object("root");
    GameObject& child = engine.create_object("child", &root);
    GameObject& grandchild = engine.create_object("grandchild", &child);
    Probe& first = root.add_component<Probe>();
    first.label = "first";
    root.add_component<Probe>().label = "second";
    grandchild.add_component<Probe>().label = "deep";

    // No step follows, so the look-ups below must pass over the component from the moment destroy
    // is called.
    engine.destroy(first);
    ASSERT_NE(root.get_component<Probe>(), nullptr);
    EXPECT_EQ(root.get_component<Probe>()->label, "second");
    EXPECT_EQ(root.get_components<Probe>().size(), 1u);

    EXPECT_EQ(child.get_component<Probe>(), nullptr);
    ASSERT_NE(child.get_component_in_children<Probe>(), nullptr);
    EXPECT_EQ(child.get_component_in_children<Probe>()->label, "deep");
    // The search upwards starts at the object itself, so grandchild finds its own probe. child has
    // none and goes on to root, where the probe being destroyed is skipped in favour of "second".
    EXPECT_EQ(grandchild.get_component_in_parent<Probe>()->label, "deep");
    EXPECT_EQ(child.get_component_in_parent<Probe>()->label, "second");
    EXPECT_EQ(root.get_components_in_children<Probe>().size(), 2u);

    // Searches of the children leave out inactive objects unless passed true. From root that
    // leaves only "second" by default, and "second" and "deep" with the flag.
    grandchild.set_active(false);
    EXPECT_EQ(child.get_component_in_children<Probe>(), nullptr);
    EXPECT_NE(child.get_component_in_children<Probe>(true), nullptr);
    EXPECT_EQ(root.get_components_in_children<Probe>().size(), 1u);
    EXPECT_EQ(root.get_components_in_children<Probe>(true).size(), 2u);
}

// Component classes for the cast test: one that is also an interface lying past the component
// in memory, one deriving from the probe, and a family of unrelated classes, more than the cast's
// memory of classes holds, so that classes push each other out of it.
struct Aimable {
    virtual ~Aimable() = default;
    virtual int aim() const = 0;
    // Read through the cast pointer at the end of the cast test: a pointer not adjusted to the
    // Aimable part would not reliably read 3.
    int sights = 3;
};
// With Component as the first base, the Aimable part starts at another address, so casting to it
// has to move the pointer, not just relabel it.
class Turret : public Component, public Aimable {
public:
    // Reports Probe's type info though Turret is no Probe. A cast that went by type() would
    // therefore accept it, where dynamic_cast gives null.
    const TypeInfo& type() const override { return type_info_of<Probe>(); }
    int aim() const override { return 7; }
};
// Casts to both Probe and LoudProbe must succeed for this class, while a plain Probe must not pass
// as a LoudProbe.
class LoudProbe : public Probe {};
// Every N makes a distinct class with its own run-time type, so one template supplies as many
// classes as the test asks for.
template <int N>
class Numbered : public Component {
public:
    const TypeInfo& type() const override { return type_info_of<Probe>(); }
};

// The fold over the comma operator runs left to right, so Numbered<0> is appended first and the
// rest follow in order; out owns them all.
template <int... N>
void add_numbered(std::vector<std::unique_ptr<Component>>& out, std::integer_sequence<int, N...>) {
    (out.push_back(std::make_unique<Numbered<N>>()), ...);
}

// The remembered cast answers as dynamic_cast does, for every class against every target, the
// first time (a class not yet known), the second (known) and after other classes took its place.
TEST(GameObject, ComponentCastAnswersAsDynamicCast) {
    std::vector<std::unique_ptr<Component>> components;
    components.push_back(std::make_unique<Probe>());
    components.push_back(std::make_unique<LoudProbe>());
    components.push_back(std::make_unique<Turret>());
    // Makes 43 components of 43 different classes. Between two visits to the same class in the
    // loop below, the other 42 have each been cast.
    add_numbered(components, std::make_integer_sequence<int, 40>{});
    for (int pass = 0; pass < 3; ++pass) {
        for (const auto& owned : components) {
            Component* c = owned.get();
            // Component has virtual functions, so typeid of the dereferenced pointer names the
            // actual class, and a failure shows which one it was.
            SCOPED_TRACE(typeid(*c).name());
            EXPECT_EQ(component_cast<Probe>(c), dynamic_cast<Probe*>(c));
            EXPECT_EQ(component_cast<LoudProbe>(c), dynamic_cast<LoudProbe*>(c));
            EXPECT_EQ(component_cast<Turret>(c), dynamic_cast<Turret*>(c));
            EXPECT_EQ(component_cast<Aimable>(c), dynamic_cast<Aimable*>(c));
            EXPECT_EQ(component_cast<Component>(c), c);
            // Matches just one of the 43 components, the one at index 8: three come before the
            // numbered ones, which count from 0.
            EXPECT_EQ(component_cast<Numbered<5>>(c), dynamic_cast<Numbered<5>*>(c));
            const Component* read_only = c;
            EXPECT_EQ(component_cast<Probe>(read_only), dynamic_cast<const Probe*>(read_only));
        }
    }
    // Index 2 is the Turret, so the order of the push_back calls above matters here.
    Aimable* aimed = component_cast<Aimable>(components[2].get());
    ASSERT_NE(aimed, nullptr);
    // Aimable and Component are unrelated types whose pointers cannot be compared directly; as
    // void pointers their raw addresses can.
    EXPECT_NE(static_cast<void*>(aimed), static_cast<void*>(components[2].get())) << "an interface past the component";
    EXPECT_EQ(aimed->aim(), 7);
    EXPECT_EQ(aimed->sights, 3);
    EXPECT_EQ(component_cast<Probe>(static_cast<Component*>(nullptr)), nullptr);
}

TEST(GameObject, LayerIsKeptWithin0To31) {
    struct Case {
        int given, kept;
    };
    Engine engine;
    GameObject& o = engine.create_object("o");
    // All cases share one object, so -1 comes while the layer is 31. Getting 0 shows that a value
    // out of range moves to the nearest end instead of leaving the old layer in place.
    for (const Case c : {Case{0, 0}, Case{8, 8}, Case{31, 31}, Case{32, 31}, Case{-1, 0}}) {
        o.set_layer(c.given);
        EXPECT_EQ(o.layer(), c.kept) << c.given;
    }
}

}  // namespace
}  // namespace bv
