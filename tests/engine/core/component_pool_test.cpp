// Component storage and the per-type hook loops: the components of one type lie one after another
// and keep their addresses, freed slots are taken again; a class derived from a component type
// without a table of its own (another size, other hooks) still gets its own hooks, in add order
// among the others.
#include "engine/core/component_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace bv
