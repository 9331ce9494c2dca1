// Component storage and the per-type hook loops: the components of one type lie one after another
// and keep their addresses, freed slots are taken again; a class derived from a component type
// without a table of its own (another size, other hooks) still gets its own hooks, in add order
// among the others.
#include "engine/core/component_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "support/probe.h"

namespace bv {
namespace {

using test::Probe;

constexpr double kFrame = 1.0 / 60.0;

class Pooled : public Component {
    BV_COMPONENT(Pooled)
    void update() override { ++updates; }
    int updates = 0;
    double payload[3] = {};
};
BV_DEFINE_COMPONENT(Pooled)
void Pooled::describe(Describe<Pooled>&) {}

// A Probe with other hooks and more data, but no table of its own: it runs as a Probe would not.
class LoudProbe : public Probe {
public:
    void update() override {
        Probe::events().push_back(label + ":loud_update");
        ++loud;
    }
    int loud = 0;
    std::string extra = "more data than a Probe";
};

TEST(ComponentPool, ComponentsOfATypeLieTogetherAndKeepTheirPlaces) {
    Engine engine;
    ComponentPool& pool = component_pool<Pooled>();
    const std::size_t live_before = pool.live();
    std::vector<Pooled*> made;
    for (int i = 0; i < 3 * static_cast<int>(pool.slots_per_chunk()); ++i)
        made.push_back(&engine.create_object("o" + std::to_string(i)).add_component<Pooled>());
    EXPECT_EQ(pool.live(), live_before + made.size());
    EXPECT_GE(pool.slot_size(), sizeof(Pooled));

    // Within a chunk, one after another in the order made.
    int neighbours = 0;
    for (std::size_t i = 1; i < made.size(); ++i)
        if (reinterpret_cast<std::uintptr_t>(made[i]) - reinterpret_cast<std::uintptr_t>(made[i - 1]) ==
            pool.slot_size())
            ++neighbours;
    EXPECT_GE(neighbours, static_cast<int>(made.size()) - 4);

    // More of them later: the first ones have not moved and still run.
    std::vector<Pooled*> before = made;
    for (int i = 0; i < 50; ++i) engine.create_object("later").add_component<Pooled>();
    engine.step(kFrame);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i]->updates, 1) << i;

    // A destroyed one's slot goes to the next one made.
    Pooled* gone = made[5];
    engine.destroy(gone->game_object());
    engine.step(kFrame);
    EXPECT_EQ(pool.live(), live_before + made.size() + 50 - 1);
    Pooled& next = engine.create_object("next").add_component<Pooled>();
    EXPECT_EQ(&next, gone);
    EXPECT_EQ(next.updates, 0) << "a fresh component";
}

TEST(ComponentPool, DerivedClassWithoutItsOwnTableRunsItsOwnHooksInAddOrder) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Probe& a = o.add_component<Probe>();
    a.label = "a";
    LoudProbe& loud = o.add_component<LoudProbe>();
    loud.label = "loud";
    Probe& b = o.add_component<Probe>();
    b.label = "b";
    EXPECT_EQ(&loud.type(), &a.type()) << "it answers to the Probe table";

    engine.step(kFrame);
    Probe::events().clear();
    engine.step(kFrame);
    std::vector<std::string> updates;
    for (const std::string& e : Probe::events())
        if (e.find("update") != std::string::npos && e.find("late") == std::string::npos &&
            e.find("fixed") == std::string::npos)
            updates.push_back(e);
    EXPECT_EQ(updates, (std::vector<std::string>{"a:update", "loud:loud_update", "b:update"}));
    EXPECT_EQ(loud.loud, 2);
    engine.destroy(loud);  // given back to the heap, not to the Probe pool (another size)
    engine.step(kFrame);
    EXPECT_EQ(o.components().size(), 2u);
}

class Reused : public Component {
    BV_COMPONENT(Reused)
    void update() override { ++updates; }
    int updates = 0;
};
BV_DEFINE_COMPONENT(Reused)
void Reused::describe(Describe<Reused>&) {}

// A scene's components go in the order they were made, which leaves their slots free in the
// reverse order; once the last one of the type has gone, the next scene's are handed out in
// address order again. While some remain, a freed slot is the next one taken.
TEST(ComponentPool, TheNextScenesComponentsLieInTheOrderTheyAreMade) {
    ComponentPool& pool = component_pool<Reused>();
    ASSERT_EQ(pool.live(), 0u);
    auto make_scene = [](Engine& engine, int count) {
        std::vector<Reused*> made;
        for (int i = 0; i < count; ++i) made.push_back(&engine.create_object("r").add_component<Reused>());
        return made;
    };
    auto ascending = [&](const std::vector<Reused*>& made) {
        for (std::size_t i = 1; i < made.size(); ++i)
            if (reinterpret_cast<std::uintptr_t>(made[i]) - reinterpret_cast<std::uintptr_t>(made[i - 1]) !=
                pool.slot_size())
                return false;
        return true;
    };
    const int count = static_cast<int>(pool.slots_per_chunk()) - 1;  // within one chunk
    for (int scene = 0; scene < 3; ++scene) {
        Engine engine;
        const std::vector<Reused*> made = make_scene(engine, count);
        EXPECT_TRUE(ascending(made)) << "scene " << scene;
        engine.step(kFrame);
        for (const Reused* r : made) EXPECT_EQ(r->updates, 1);
        // Half go while the rest stay: their slots are taken again, last freed first.
        for (int i = 0; i < 4; ++i) engine.destroy(made[i]->game_object());
        engine.step(kFrame);
        Reused& again = engine.create_object("again").add_component<Reused>();
        EXPECT_EQ(&again, made[3]);
    }
    EXPECT_EQ(pool.live(), 0u);
}

// Components made one after another run in one pass over their pool's memory; whatever an
// update does to the others of that pass (disabling one, deactivating its object, destroying
// one, adding more) must take effect as it would in the list, in the same frame.
TEST(ComponentPool, APassOverThePoolMeetsWhatEachUpdateDoesToTheOthers) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Probe*>&)> at_second_update;  // by p1, in the frame checked
        std::vector<std::string> updated;                            // in that frame
        std::vector<std::string> next_frame;
    };
    const std::vector<Case> cases = {
        {"nothing", [](std::vector<Probe*>&) {}, {"p0", "p1", "p2", "p3", "p4"}, {"p0", "p1", "p2", "p3", "p4"}},
        {"a later one disabled",
         [](std::vector<Probe*>& p) { p[3]->set_enabled(false); },
         {"p0", "p1", "p2", "p4"},
         {"p0", "p1", "p2", "p4"}},
        {"itself disabled and a later one's object deactivated",
         [](std::vector<Probe*>& p) {
             p[1]->set_enabled(false);
             p[2]->game_object().set_active(false);
         },
         {"p0", "p1", "p3", "p4"},
         {"p0", "p3", "p4"}},
        {"a later one disabled and enabled again",
         [](std::vector<Probe*>& p) {
             p[2]->set_enabled(false);
             p[2]->set_enabled(true);
         },
         {"p0", "p1", "p2", "p3", "p4"},
         {"p0", "p1", "p2", "p3", "p4"}},
        {"an earlier one disabled, a later one destroyed",
         [](std::vector<Probe*>& p) {
             p[0]->set_enabled(false);
             p[4]->game_object().engine().destroy(*p[4]);
         },
         {"p0", "p1", "p2", "p3", "p4"},
         {"p1", "p2", "p3"}},
        {"one more made",
         [](std::vector<Probe*>& p) {
             Probe& more = p[0]->game_object().engine().create_object("more").add_component<Probe>();
             more.label = "more";
         },
         {"p0", "p1", "p2", "p3", "p4"},
         {"p0", "p1", "p2", "p3", "p4", "more"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        std::vector<Probe*> probes;
        for (int i = 0; i < 5; ++i) {
            probes.push_back(&engine.create_object("o" + std::to_string(i)).add_component<Probe>());
            probes.back()->label = "p" + std::to_string(i);
        }
        engine.step(kFrame);
        bool done = false;
        probes[1]->on_update = [&](Probe&) {
            if (!done) c.at_second_update(probes);
            done = true;
        };
        auto updates = [&] {
            Probe::events().clear();
            engine.step(kFrame);
            std::vector<std::string> out;
            for (const std::string& e : Probe::events())
                if (e.ends_with(":update")) out.push_back(e.substr(0, e.size() - 7));
            return out;
        };
        EXPECT_EQ(updates(), c.updated);
        EXPECT_EQ(updates(), c.next_frame);
    }
}

// Components of one type made apart (another type's in between in the list, a freed slot taken
// again out of order) still run in the order they were added.
TEST(ComponentPool, ComponentsOutOfPoolOrderRunInAddOrder) {
    Engine engine;
    std::vector<Probe*> probes;
    for (int i = 0; i < 6; ++i) {
        probes.push_back(&engine.create_object("o" + std::to_string(i)).add_component<Probe>());
        probes.back()->label = "p" + std::to_string(i);
    }
    engine.create_object("pooled").add_component<Pooled>();
    engine.destroy(probes[1]->game_object());
    engine.step(kFrame);
    // Takes p1's freed slot: its memory lies before p2's, its place in the list after p5's.
    Probe& late = engine.create_object("late").add_component<Probe>();
    late.label = "late";
    ASSERT_EQ(static_cast<void*>(&late), static_cast<void*>(probes[1]));
    probes[3]->set_enabled(false);
    engine.step(kFrame);
    Probe::events().clear();
    engine.step(kFrame);
    std::vector<std::string> updated;
    for (const std::string& e : Probe::events())
        if (e.ends_with(":update")) updated.push_back(e.substr(0, e.size() - 7));
    EXPECT_EQ(updated, (std::vector<std::string>{"p0", "p2", "p4", "p5", "late"}));
}

}  // namespace
}  // namespace bv
