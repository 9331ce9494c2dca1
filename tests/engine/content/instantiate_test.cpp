/*
 * Checks what building scenes and template copies leaves in an engine: the object tree, poses,
 * field values, resolved references and the order of wake-up calls. Tests read content through the
 * fixture's Content, instantiate it into the fixture's Engine and then look the results up by
 * path. Callbacks are seen through the shared log at Probe::events(), which setup clears and some
 * tests clear again so that later calls stand alone. The jingle loader has to be registered before
 * a scene naming a jingle is read, because reading already loads such assets.
 */
#include "engine/content/instantiate.h"

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/content_test_types.h"
#include "engine/core/math.h"

namespace bv {
namespace {

using test::Linker;
using test::Probe;

void expect_near(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

void expect_same_rotation(const Quat& got, const Quat& want) {
    // q and -q are the same rotation, hence the absolute value. For unit quaternions the dot
    // product is the cosine of half the angle between them, so a tolerance of 1e-5 accepts a
    // difference of about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-5f);
}

class Instantiate : public ::testing::Test {
protected:
    void SetUp() override {
        content_ = &test::use_test_content(engine_);
        // The loader keeps this pointer. The counter is declared before engine_, so it is
        // destroyed after the engine and the content service in it.
        content_->register_asset_kind("jingle", test::jingle_loader(&jingle_calls_));
    }

    GameObject& at(std::string_view path) {
        GameObject* o = engine_.find_path(path);
        // A reference cannot say "missing", so this throws; the test then fails with the path
        // instead of going on with a null pointer.
        if (!o) throw std::runtime_error("no object at " + std::string(path));
        return *o;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Keeps the engine's own order, so comparing the result checks the order of objects as
        // well as their names.
        for (const auto& o : engine_.objects()) out.push_back(o->path());
        return out;
    }

    int jingle_calls_ = 0;
    Engine engine_;
    Content* content_ = nullptr;
};

TEST_F(Instantiate, SceneBuildsHierarchyTagsTransformsAndFields) {
    instantiate_scene(engine_, content_->read_scene("content_basic"));

    EXPECT_EQ(names(), (std::vector<std::string>{"/World", "/World/Lamp", "/World/Sleeping", "/HUD", "/HUD/Panel"}));
    GameObject& world = at("/World");
    EXPECT_EQ(world.tag(), "Level");
    EXPECT_EQ(world.layer(), 3);
    EXPECT_EQ(at("/HUD").tag(), "Untagged");
    EXPECT_EQ(at("/HUD").layer(), 0);
    EXPECT_EQ(at("/World/Lamp").parent(), &world);
    EXPECT_FALSE(at("/World/Sleeping").active_self());
    EXPECT_TRUE(at("/World/Lamp").active_in_hierarchy());

    expect_near(world.transform().position(), {1.0f, 2.0f, 3.0f});
    expect_same_rotation(world.transform().rotation(), euler(0.0f, 90.0f, 0.0f));
    expect_near(world.transform().local_scale(), {2.0f, 2.0f, 2.0f});
    // The child's authored position is local: scaled and turned by its parent.
    expect_near(at("/World/Lamp").transform().local_position(), {0.0f, 1.0f, 0.0f});
    // The parent's scale of 2 turns (0, 1, 0) into (0, 2, 0), its turn about Y leaves that
    // unchanged, and adding (1, 2, 3) gives (1, 4, 3).
    expect_near(at("/World/Lamp").transform().position(), {1.0f, 4.0f, 3.0f});

    Probe* p = world.get_component<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "world");
    EXPECT_EQ(p->total, 7);
    EXPECT_FLOAT_EQ(p->factor, 0.5f);
    EXPECT_EQ(p->text, "hi");
    expect_near(p->point, {4.0f, 5.0f, 6.0f});
    EXPECT_TRUE(p->on);
    // The panel is listed after /World, so this reference can be resolved only once the later
    // objects exist.
    EXPECT_EQ(p->held.get(), &at("/HUD/Panel"));

    Probe* lamp = at("/World/Lamp").get_component<Probe>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->enabled());
    // Woken but not enabled; the inactive object's component waits for activation.
    const std::vector<std::string>& ev = Probe::events();
    EXPECT_NE(std::find(ev.begin(), ev.end(), "lamp:awake"), ev.end());
    EXPECT_EQ(std::find(ev.begin(), ev.end(), "lamp:on_enable"), ev.end());
    EXPECT_EQ(std::find(ev.begin(), ev.end(), "sleeping:awake"), ev.end());

    Probe::events().clear();
    at("/World/Sleeping").set_active(true);
    // Both calls happen inside set_active; no frame is stepped in between.
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"sleeping:awake", "sleeping:on_enable"}));
}

TEST_F(Instantiate, ReferencesResolveToObjectsComponentsTemplatesAndAssets) {
    instantiate_scene(engine_, content_->read_scene("content_basic"));
    Linker* linker = at("/HUD/Panel").get_component<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->target.get(), &at("/World/Lamp"));
    EXPECT_EQ(linker->probe.get(), at("/World").get_component<Probe>());
    // Compares addresses: the field and load_template must share one Template, not hold two equal
    // ones.
    EXPECT_EQ(linker->spawn.get(), content_->load_template("content_turret").get());
    EXPECT_EQ(linker->spawn.name, "content_turret");
    ASSERT_TRUE(linker->jingle);
    EXPECT_EQ(linker->jingle->text, "base");
    // The check before instantiation loaded it; instantiation found it cached.
    EXPECT_EQ(jingle_calls_, 1);
}

TEST_F(Instantiate, AwakeRunsInFileOrderAndFindsLaterObjectsByTag) {
    instantiate_scene(engine_, content_->read_scene("content_wake_order"));
    // Every component of the file exists before the first awake, even those listed later.
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"first:awake:/Last+probe", "middle:awake", "middle:on_enable",
                                                         "inner:awake", "inner:on_enable", "last:awake:/Last+probe",
                                                         "last_probe:awake", "last_probe:on_enable"}));
    // The list above has no start calls, as those wait for the first frame. Linker overrides awake
    // alone, so the first new entry comes from a Probe.
    Probe::events().clear();
    engine_.step(1.0 / 60.0);
    EXPECT_EQ(Probe::events().front(), "middle:start");
}

TEST_F(Instantiate, TemplateCopiesTakeThePoseAndAreIndependent) {
    std::shared_ptr<const Template> turret = content_->load_template("content_turret");
    const Quat turn_a = euler(0.0f, 30.0f, 0.0f);
    const Quat turn_b = euler(10.0f, -90.0f, 5.0f);
    GameObject& a = instantiate(engine_, *turret, {1.0f, 0.0f, 0.0f}, turn_a);
    GameObject& b = instantiate(engine_, *turret, {0.0f, 0.0f, 50.0f}, turn_b);

    ASSERT_NE(&a, &b);
    EXPECT_EQ(a.name(), "Turret");
    EXPECT_EQ(a.tag(), "Turret");
    // The authored [100, 100, 100] and 45 degrees are replaced by the pose.
    expect_near(a.transform().position(), {1.0f, 0.0f, 0.0f});
    expect_same_rotation(a.transform().rotation(), turn_a);
    expect_near(b.transform().position(), {0.0f, 0.0f, 50.0f});
    expect_same_rotation(b.transform().rotation(), turn_b);
    GameObject* barrel_a = a.find_child("Barrel");
    GameObject* barrel_b = b.find_child("Barrel");
    ASSERT_TRUE(barrel_a && barrel_b);
    // The barrel keeps its authored offset of (0, 0, 2) from the root, so its expected place is
    // the copy's position plus that offset turned by the copy's rotation.
    expect_near(barrel_a->transform().position(), Vec3(1.0f, 0.0f, 0.0f) + turn_a * Vec3(0.0f, 0.0f, 2.0f));
    expect_near(barrel_b->transform().position(), Vec3(0.0f, 0.0f, 50.0f) + turn_b * Vec3(0.0f, 0.0f, 2.0f));

    // References inside each copy point into that copy.
    Linker* la = a.get_component<Linker>();
    Linker* lb = b.get_component<Linker>();
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(la->target.get(), barrel_a);
    EXPECT_EQ(lb->target.get(), barrel_b);
    EXPECT_EQ(la->probe.get(), barrel_a->get_component<Probe>());
    EXPECT_EQ(lb->probe.get(), barrel_b->get_component<Probe>());

    // The authored total is 1. Changing one copy must reach neither the other copy nor the shared
    // template.
    barrel_a->get_component<Probe>()->total = 40;
    EXPECT_EQ(barrel_b->get_component<Probe>()->total, 1);
    engine_.destroy(a);
    // A frame is run so that a removal left for the end of the frame is done before the tag
    // lookup, which must find b alone.
    engine_.step(1.0 / 60.0);
    EXPECT_EQ(lb->target.get(), barrel_b);
    EXPECT_EQ(engine_.find_all_with_tag("Turret"), std::vector<GameObject*>{&b});
}

TEST_F(Instantiate, TemplateUnderParentTakesTheWorldPose) {
    GameObject& holder = engine_.create_object("Holder");
    holder.transform().set_position({10.0f, 0.0f, 0.0f});
    holder.transform().set_rotation(euler(0.0f, 90.0f, 0.0f));
    // If the pose were taken as local to the holder, the copy would land at (10, 5, 0) and be
    // turned by 90 degrees.
    GameObject& copy = instantiate(engine_, *content_->load_template("content_turret"), {0.0f, 5.0f, 0.0f},
                                   euler(0.0f, 0.0f, 0.0f), &holder);
    EXPECT_EQ(copy.parent(), &holder);
    EXPECT_EQ(copy.path(), "/Holder/Turret");
    expect_near(copy.transform().position(), {0.0f, 5.0f, 0.0f});
    expect_same_rotation(copy.transform().rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // References are paths of the file, whatever the copy ends up under.
    EXPECT_EQ(copy.get_component<Linker>()->target.get(), copy.find_child("Barrel"));
}

TEST_F(Instantiate, CopyIsAwakeBeforeInstantiateReturnsAndStartsNextFrame) {
    GameObject& copy =
        instantiate(engine_, *content_->load_template("content_turret"), {}, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The root's entry comes from its Linker, which logs on waking but not on being enabled, so
    // there is no "turret:on_enable".
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"turret:awake", "barrel:awake", "barrel:on_enable"}));
    engine_.send(*copy.find_child("Barrel"), "add", 4);
    // The authored 1 plus the 4 sent gives 5, which shows that a copy takes messages before its
    // first frame.
    EXPECT_EQ(copy.find_child("Barrel")->get_component<Probe>()->total, 5);
    Probe::events().clear();
    engine_.step(1.0 / 60.0);
    EXPECT_EQ(Probe::events().front(), "barrel:start");
}

TEST_F(Instantiate, SelfNamingTemplateCopyHoldsItsOwnTemplate) {
    std::shared_ptr<const Template> loop = content_->load_template("content_looping");
    GameObject& copy = instantiate(engine_, *loop, {}, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    Linker* l = copy.get_component<Linker>();
    ASSERT_NE(l, nullptr);
    // The template names itself. Sharing the address closes the loop: loading finds the template
    // already known instead of parsing it again without end.
    EXPECT_EQ(l->spawn.get(), loop.get());
    // The reference by itself creates nothing; a further copy appears when someone instantiates
    // the held template, as here.
    GameObject& next = instantiate(engine_, *l->spawn.get(), {}, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NE(&next, &copy);
}

}  // namespace
}  // namespace bv
