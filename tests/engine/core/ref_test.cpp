// Weak references: a reference to a swept object or component reads null even when a new one
// takes the same memory and the same liveness slot; copies follow their original; a reference
// made to something already swept is null from the start; slots go back when objects are freed;
// engines on several threads make and sweep objects at once without mixing up their references.
#include "engine/core/ref.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"

namespace bv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Marker : public Component {
    BV_COMPONENT(Marker)
    void on_destroy() override {
        if (seen_at_destroy) *seen_at_destroy = Ref<Marker>(this);
        if (peer) *peer_live_at_destroy = Ref<Marker>(peer) ? 1 : 0;
    }
    int value = 0;
    Ref<Marker>* seen_at_destroy = nullptr;
    Marker* peer = nullptr;
    int* peer_live_at_destroy = nullptr;
};
BV_DEFINE_COMPONENT(Marker)
void Marker::describe(Describe<Marker>& d) { d.field("value", &Marker::value); }

TEST(Ref, ASweptTargetReadsNullEvenWhenItsMemoryAndSlotAreTakenAgain) {
    Engine engine;
    engine.create_object("keeps the pool in use").add_component<Marker>();
    GameObject& first = engine.create_object("first");
    Marker& old_marker = first.add_component<Marker>();
    Ref<GameObject> object_ref(&first);
    Ref<Marker> marker_ref(&old_marker);
    Ref<Component> as_component(marker_ref);  // converted copies follow too
    Ref<Marker> copied = marker_ref;
    Ref<Marker> assigned;
    assigned = marker_ref;
    for (const Ref<Marker>* r : {&marker_ref, &copied, &assigned}) EXPECT_EQ(r->get(), &old_marker);
    EXPECT_EQ(as_component.get(), &old_marker);
    EXPECT_EQ(object_ref.get(), &first);

    Ref<Marker> seen_at_destroy;
    old_marker.seen_at_destroy = &seen_at_destroy;
    const std::uint32_t old_slot = old_marker.lifetime_slot();
    engine.destroy(first);
    engine.step(kFrame);
    EXPECT_FALSE(object_ref);
    EXPECT_FALSE(seen_at_destroy) << "made before the end, null after it";
    for (const Ref<Marker>* r : {&marker_ref, &copied, &assigned}) EXPECT_FALSE(*r);
    EXPECT_FALSE(as_component);

    // The pool hands the freed memory to the next component of the type, and the slot table the
    // freed slot: the old references stay null, a new one reads the newcomer.
    GameObject& second = engine.create_object("second");
    Marker& newcomer = second.add_component<Marker>();
    ASSERT_EQ(static_cast<void*>(&newcomer), static_cast<void*>(&old_marker));
    EXPECT_EQ(newcomer.lifetime_slot(), old_slot);
    for (const Ref<Marker>* r : {&marker_ref, &copied, &assigned}) {
        EXPECT_FALSE(*r);
        EXPECT_FALSE(*r == &newcomer);
    }
    EXPECT_FALSE(as_component);
    EXPECT_FALSE(seen_at_destroy);
    Ref<Marker> fresh(&newcomer);
    EXPECT_EQ(fresh.get(), &newcomer);
    EXPECT_TRUE(fresh == Ref<Marker>(&newcomer));
    EXPECT_FALSE(fresh == marker_ref);
    fresh.reset();
    EXPECT_FALSE(fresh);
}

// Components of an object are swept one after another: a later one's on_destroy still sees the
// earlier ones in memory, and a reference it makes to one of them is null from the start.
TEST(Ref, ReferenceMadeToAnEndedTargetIsNullFromTheStart) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Marker& earlier = o.add_component<Marker>();
    Marker& later = o.add_component<Marker>();
    int peer_live = -1;  // -1: not asked
    later.peer = &earlier;
    later.peer_live_at_destroy = &peer_live;
    engine.destroy(o);
    engine.step(kFrame);
    EXPECT_EQ(peer_live, 0);
    EXPECT_FALSE(Ref<Marker>(nullptr));
    EXPECT_FALSE(Ref<Marker>());
}

TEST(Ref, SlotsGoBackWhenObjectsAreFreed) {
    const std::size_t before = LifetimeSlots::in_use();
    {
        Engine engine;
        for (int i = 0; i < 300; ++i) engine.create_object("o" + std::to_string(i)).add_component<Marker>();
        EXPECT_EQ(LifetimeSlots::in_use(), before + 600);
        for (const auto& o : engine.objects()) engine.destroy(*o);
        engine.step(kFrame);
        EXPECT_EQ(LifetimeSlots::in_use(), before);
        for (int i = 0; i < 10; ++i) engine.create_object("again").add_component<Marker>();
        EXPECT_EQ(LifetimeSlots::in_use(), before + 20);
    }
    EXPECT_EQ(LifetimeSlots::in_use(), before) << "an engine closing down gives back every slot";
}

// Each thread runs its own engine, making and sweeping objects while the others do the same:
// slot numbers are shared by all, so a mix-up would show as a live reference to a swept object
// or a null one to a live object.
TEST(Ref, EnginesOnSeveralThreadsKeepTheirReferencesApart) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    constexpr int kPerRound = 50;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &faults] {
            Engine engine;
            std::vector<Ref<Marker>> gone;
            for (int round = 0; round < kRounds; ++round) {
                std::vector<Marker*> made;
                std::vector<Ref<Marker>> live;
                for (int i = 0; i < kPerRound; ++i) {
                    Marker& m = engine.create_object("m").add_component<Marker>();
                    m.value = round * kPerRound + i;
                    made.push_back(&m);
                    live.emplace_back(&m);
                }
                for (const Ref<Marker>& r : gone) faults[t] += r ? 1 : 0;
                for (std::size_t i = 0; i < made.size(); ++i)
                    faults[t] += live[i].get() == made[i] && live[i]->value == made[i]->value ? 0 : 1;
                // Every other one goes; the rest stay to the end.
                for (std::size_t i = 0; i < made.size(); i += 2) engine.destroy(made[i]->game_object());
                engine.step(kFrame);
                for (std::size_t i = 0; i < made.size(); ++i) {
                    if (i % 2 == 0) {
                        faults[t] += live[i] ? 1 : 0;
                        gone.push_back(live[i]);
                    } else {
                        faults[t] += live[i].get() == made[i] ? 0 : 1;
                    }
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace bv
