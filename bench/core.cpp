// Cost of the engine core's hot paths next to the plain C++ doing the same work:
//   1. a named message to an object with one answering component, by an interned name (the
//      operation registered as a template argument, and through a stored member pointer) and by
//      a literal, vs a virtual call on the same component and on a plain object;
//   2. one frame (engine.step) of 10,000 components each adding to a float in update() vs a
//      plain loop over 10,000 structs, vs the same loop over structs of a component's size in
//      one array (the memory the frame has to touch), and vs virtual update() calls on 10,000
//      heap objects, packed or lying apart (the floor of a model that dispatches per component);
//   3. tag and type look-ups on a level's worth of objects, through the index or the lists by
//      type, and as a walk over them all;
//   4. resuming a routine that awaits next_frame() vs a repeating delayed call, per frame,
//      next to the same frame with nothing to resume.
// Each benchmark runs briefly (MinTime); compare the ratios within one run.
#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kMinTime = 0.2;
constexpr int kComponents = 10000;
constexpr int kWaiters = 1000;

// No per-frame cap: a benchmark run sends far fewer than INT_MAX messages within its one frame.
EngineOptions uncapped() {
    EngineOptions options;
    options.message_cap = INT_MAX;
    return options;
}

// --- 1. messages -----------------------------------------------------------------------------

class Counter : public Component {
    BV_COMPONENT(Counter)
    void add(int n) { total += n; }
    // The same work as a virtual member of the component itself.
    virtual void bump(int n) { total += n; }
    int total = 0;
};
BV_DEFINE_COMPONENT(Counter)
void Counter::describe(Describe<Counter>& d) { d.message<&Counter::add>("add"); }

// The same component with its operation registered through a stored member pointer.
class StoredCounter : public Component {
    BV_COMPONENT(StoredCounter)
    void add(int n) { total += n; }
    int total = 0;
};
BV_DEFINE_COMPONENT(StoredCounter)
void StoredCounter::describe(Describe<StoredCounter>& d) { d.message("add", &StoredCounter::add); }

// The same work behind a plain virtual call.
struct Adder {
    virtual ~Adder() = default;
    virtual void add(int n) = 0;
};
struct PlainCounter final : Adder {
    void add(int n) override { total += n; }
    int total = 0;
};

void BM_SendInterned(benchmark::State& state) {
    Engine engine(uncapped());
    GameObject& o = engine.create_object("o");
    Counter& c = o.add_component<Counter>();
    const MessageId add("add");
    for (auto _ : state) engine.send(o, add, 1);
    benchmark::DoNotOptimize(c.total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendInterned)->MinTime(kMinTime);

void BM_SendInternedStoredMember(benchmark::State& state) {
    Engine engine(uncapped());
    GameObject& o = engine.create_object("o");
    StoredCounter& c = o.add_component<StoredCounter>();
    const MessageId add("add");
    for (auto _ : state) engine.send(o, add, 1);
    benchmark::DoNotOptimize(c.total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendInternedStoredMember)->MinTime(kMinTime);

// As game code often writes it: the name as a literal, interned on every call.
void BM_SendByLiteral(benchmark::State& state) {
    Engine engine(uncapped());
    GameObject& o = engine.create_object("o");
    Counter& c = o.add_component<Counter>();
    for (auto _ : state) engine.send(o, "add", 1);
    benchmark::DoNotOptimize(c.total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendByLiteral)->MinTime(kMinTime);

// A virtual call on the very component the sends above reach.
void BM_VirtualCallOnTheComponent(benchmark::State& state) {
    Engine engine(uncapped());
    GameObject& o = engine.create_object("o");
    Counter* target = &o.add_component<Counter>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(target);  // hides the dynamic type from the compiler
        target->bump(1);
    }
    benchmark::DoNotOptimize(target->total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VirtualCallOnTheComponent)->MinTime(kMinTime);

void BM_DirectVirtualCall(benchmark::State& state) {
    PlainCounter counter;
    Adder* target = &counter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target);  // hides the dynamic type from the compiler
        target->add(1);
    }
    benchmark::DoNotOptimize(counter.total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectVirtualCall)->MinTime(kMinTime);

// --- 2. per-frame update ---------------------------------------------------------------------

class Mover : public Component {
    BV_COMPONENT(Mover)
    void update() override { value += rate; }
    float value = 0.0f;
    float rate = 0.5f;
};
BV_DEFINE_COMPONENT(Mover)
void Mover::describe(Describe<Mover>&) {}

void BM_EngineStep10kUpdates(benchmark::State& state) {
    Engine engine;
    std::vector<Mover*> movers;
    for (int i = 0; i < kComponents; ++i) movers.push_back(&engine.create_object("m").add_component<Mover>());
    engine.step(kFrame);  // runs the starts
    for (auto _ : state) engine.step(kFrame);
    benchmark::DoNotOptimize(movers.front()->value);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_EngineStep10kUpdates)->MinTime(kMinTime);

struct PlainMover {
    float value = 0.0f;
    float rate = 0.5f;
};

void BM_PlainLoop10k(benchmark::State& state) {
    std::vector<PlainMover> movers(kComponents);
    for (auto _ : state) {
        for (PlainMover& m : movers) m.value += m.rate;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(movers.front().value);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainLoop10k)->MinTime(kMinTime);

// The floor of the model: the same add over structs of a component's size, data at the end, lying
// one after another in one cache-line aligned array as a type's pool lays components out, called
// directly, as the engine's pass over a type's pool does. What the engine adds over this is the
// frame's bookkeeping; what this adds over the plain loop is the memory a component of this size
// makes the loop touch.
struct ComponentSizedData {
    char header[sizeof(Mover) - 2 * sizeof(float)]{};
    float value = 0.0f;
    float rate = 0.5f;
};

void BM_PlainLoopComponentSized10k(benchmark::State& state) {
    constexpr std::align_val_t kLine{64};
    auto* movers = static_cast<ComponentSizedData*>(::operator new(sizeof(ComponentSizedData) * kComponents, kLine));
    for (int i = 0; i < kComponents; ++i) new (&movers[i]) ComponentSizedData();
    for (auto _ : state) {
        for (int i = 0; i < kComponents; ++i) movers[i].value += movers[i].rate;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(movers[0].value);
    ::operator delete(movers, kLine);
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.counters["bytes_per_component"] = static_cast<double>(sizeof(ComponentSizedData));
}
BENCHMARK(BM_PlainLoopComponentSized10k)->MinTime(kMinTime);

struct Updatable {
    virtual ~Updatable() = default;
    virtual void update() = 0;
};
struct VirtualMover final : Updatable {
    void update() override { value += rate; }
    float value = 0.0f;
    float rate = 0.5f;
};

void BM_VirtualUpdates10k(benchmark::State& state) {
    std::vector<std::unique_ptr<Updatable>> movers;
    for (int i = 0; i < kComponents; ++i) movers.push_back(std::make_unique<VirtualMover>());
    for (auto _ : state) {
        for (const auto& m : movers) m->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_VirtualUpdates10k)->MinTime(kMinTime);

// The same calls on objects of a component's size with the data at the end, lying apart in
// memory as components do among their objects.
struct ComponentSizedMover final : Updatable {
    void update() override { value += rate; }
    char header[sizeof(Mover) - sizeof(void*) - 2 * sizeof(float)]{};
    float value = 0.0f;
    float rate = 0.5f;
};

void BM_VirtualUpdatesScattered10k(benchmark::State& state) {
    std::vector<std::unique_ptr<Updatable>> movers;
    std::vector<std::unique_ptr<char[]>> between;
    for (int i = 0; i < kComponents; ++i) {
        movers.push_back(std::make_unique<ComponentSizedMover>());
        between.push_back(std::make_unique<char[]>(320));
    }
    for (auto _ : state) {
        for (const auto& m : movers) m->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_VirtualUpdatesScattered10k)->MinTime(kMinTime);

// --- tag look-ups ----------------------------------------------------------------------------

// A level's worth of objects (most untagged scenery, a few targets), and the look-ups game code
// makes every frame: all of one tag, the first of another, and a walk over the tagged ones
// without a list, next to the walk over every object that the index replaces.
constexpr int kSceneObjects = 2000;
constexpr int kTargets = 12;

void make_scene(Engine& engine) {
    for (int i = 0; i < kSceneObjects; ++i) {
        GameObject& o = engine.create_object("o" + std::to_string(i));
        if (i % (kSceneObjects / kTargets) == 7) o.set_tag("shooting_target");
        if (i == kSceneObjects - 3) o.set_tag("Player");
    }
}

void BM_FindAllWithTag(benchmark::State& state) {
    Engine engine;
    make_scene(engine);
    for (auto _ : state) benchmark::DoNotOptimize(engine.find_all_with_tag("shooting_target"));
}
BENCHMARK(BM_FindAllWithTag)->MinTime(kMinTime);

void BM_FindWithTag(benchmark::State& state) {
    Engine engine;
    make_scene(engine);
    for (auto _ : state) benchmark::DoNotOptimize(engine.find_with_tag("Player"));
}
BENCHMARK(BM_FindWithTag)->MinTime(kMinTime);

void BM_WalkTagged(benchmark::State& state) {
    Engine engine;
    make_scene(engine);
    for (auto _ : state) {
        int n = 0;
        for (const GameObject* o : engine.tagged("shooting_target")) n += o->active_in_hierarchy() ? 1 : 0;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_WalkTagged)->MinTime(kMinTime);

void BM_WalkEveryObjectForATag(benchmark::State& state) {
    Engine engine;
    make_scene(engine);
    for (auto _ : state) {
        int n = 0;
        for (const auto& o : engine.objects()) n += o->compare_tag("shooting_target") && o->active_in_hierarchy();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_WalkEveryObjectForATag)->MinTime(kMinTime);

// --- look-ups by type ------------------------------------------------------------------------

// The same level's worth of objects, most carrying a component of another type, a dozen the one
// looked for: the look-ups through the engine's lists by type next to the walk over every object
// that they replace.
class Sought : public Component {
    BV_COMPONENT(Sought)
    int n = 0;
};
BV_DEFINE_COMPONENT(Sought)
void Sought::describe(Describe<Sought>&) {}

void make_typed_scene(Engine& engine) {
    for (int i = 0; i < kSceneObjects; ++i) {
        GameObject& o = engine.create_object("o" + std::to_string(i));
        o.add_component<Mover>();
        if (i % (kSceneObjects / kTargets) == 7) o.add_component<Sought>();
    }
}

void BM_FindObjectOfType(benchmark::State& state) {
    Engine engine;
    make_typed_scene(engine);
    for (auto _ : state) benchmark::DoNotOptimize(engine.find_object_of_type<Sought>());
}
BENCHMARK(BM_FindObjectOfType)->MinTime(kMinTime);

void BM_FindObjectsOfType(benchmark::State& state) {
    Engine engine;
    make_typed_scene(engine);
    for (auto _ : state) benchmark::DoNotOptimize(engine.find_objects_of_type<Sought>());
}
BENCHMARK(BM_FindObjectsOfType)->MinTime(kMinTime);

void BM_WalkEveryObjectForAType(benchmark::State& state) {
    Engine engine;
    make_typed_scene(engine);
    for (auto _ : state) {
        std::vector<Sought*> out;
        for (const auto& o : engine.objects())
            if (o->active_in_hierarchy() && !o->destroy_requested())
                for (Sought* t : o->get_components<Sought>()) out.push_back(t);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_WalkEveryObjectForAType)->MinTime(kMinTime);

// --- 4. routines vs delayed calls ------------------------------------------------------------

class Waiter : public Component {
    BV_COMPONENT(Waiter)
    Routine every_frame() {
        for (;;) {
            co_await next_frame();
            ++count;
        }
    }
    void tick() { ++count; }
    std::int64_t count = 0;
};
BV_DEFINE_COMPONENT(Waiter)
void Waiter::describe(Describe<Waiter>& d) { d.message("tick", &Waiter::tick); }

template <class Begin>
void run_waiters(benchmark::State& state, std::int64_t runs_per_frame, Begin begin) {
    Engine engine(uncapped());
    std::vector<Waiter*> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.push_back(&engine.create_object("w").add_component<Waiter>());
        begin(*waiters.back());
    }
    engine.step(kFrame);
    const std::int64_t before = waiters.back()->count;
    for (auto _ : state) engine.step(kFrame);
    if (waiters.back()->count - before != runs_per_frame * static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("a waiter did not run once per frame");
    state.SetItemsProcessed(state.iterations() * kWaiters);
}

void BM_RoutineNextFrame(benchmark::State& state) {
    run_waiters(state, 1, [](Waiter& w) { w.start_routine(w.every_frame()); });
}
BENCHMARK(BM_RoutineNextFrame)->MinTime(kMinTime);

void BM_InvokeRepeatingEveryFrame(benchmark::State& state) {
    // A rate below the frame time: due once in every frame.
    run_waiters(state, 1, [](Waiter& w) { w.invoke_repeating("tick", 0.0f, 0.01f); });
}
BENCHMARK(BM_InvokeRepeatingEveryFrame)->MinTime(kMinTime);

// The same objects with nothing to run: what the frame costs around the work.
void BM_IdleWaiters(benchmark::State& state) {
    run_waiters(state, 0, [](Waiter&) {});
}
BENCHMARK(BM_IdleWaiters)->MinTime(kMinTime);

}  // namespace
}  // namespace bv

int main(int argc, char** argv) {
    bv::set_log_echo(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
