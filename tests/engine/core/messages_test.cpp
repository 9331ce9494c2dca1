// Named messages and delayed calls: every argument kind reaches its handler, an int reaches a
// float handler, a wrong kind is refused loudly, an unanswered message is dropped quietly, the
// per-frame cap, handlers that start routines, operations inherited from a base type; delayed
// calls fire at their game time, repeat, are cancelled and die with their object's activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/probe.h"

namespace bv {
namespace {

using test::Probe;

// At time scale 1 six steps make 0.1 s of game time; the loop counts in the tests below are chosen
// from this.
constexpr double kFrame = 1.0 / 60.0;

// The time scale is static and outlives an Engine, so a test that changes it holds one of these.
// The destructor puts 1 back even when a failed ASSERT leaves the test early, and later tests keep
// their timing.
struct TimeScaleReset {
    ~TimeScaleReset() { Engine::set_time_scale(1.0f); }
};

// Answers nothing.
class Silent : public Component {
    BV_COMPONENT(Silent)
};
BV_DEFINE_COMPONENT(Silent)
void Silent::describe(Describe<Silent>&) {}

// Two argument-less operations that note the game time of every call.
class Ticker : public Component {
    BV_COMPONENT(Ticker)
    void tick() {
        // Noted before on_tick runs, so the callback already finds its own call in ticks; a
        // callback that checks for size 3 therefore acts during the third call.
        ticks.push_back(engine().time());
        // on_tick may be left unset, and calling an empty std::function throws
        // std::bad_function_call.
        if (on_tick) on_tick(*this);
    }
    void tock() { tocks.push_back(engine().time()); }
    std::vector<double> ticks, tocks;
    std::function<void(Ticker&)> on_tick;
};
BV_DEFINE_COMPONENT(Ticker)
void Ticker::describe(Describe<Ticker>& d) {
    d.message("tick", &Ticker::tick);
    d.message("tock", &Ticker::tock);
}

class Base : public Component {
    BV_COMPONENT(Base)
    void hit(int n) { hits += n; }
    // Described as a field below, so a Derived object can be asked for it through its type as well
    // as directly.
    int hits = 0;
};
BV_DEFINE_COMPONENT(Base)
void Base::describe(Describe<Base>& d) {
    d.field("hits", &Base::hits);
    d.message("hit", &Base::hit);
}

class Derived : public Base {
    BV_COMPONENT(Derived)
    void heal() { ++heals; }
    int heals = 0;
};
BV_DEFINE_COMPONENT(Derived)
void Derived::describe(Describe<Derived>& d) {
    // Takes over Base's field and operation. It stands before Derived's own message, which is why
    // operation_names() lists "hit" ahead of "heal".
    d.base<Base>();
    d.message("heal", &Derived::heal);
}

TEST(Messages, EveryArgumentKindReachesItsHandler) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    GameObject& other = engine.create_object("other");
    Probe& p = o.add_component<Probe>();
    // The event list is static and shared by all Probes, so whatever earlier tests recorded has to
    // go before the "ping" case reads the last entry.
    Probe::events().clear();
    // received is asked right after the send. It reads the live Probe through references, so the
    // cases may build on one another: the second "scale" must move factor from 2.5 to 3.
    struct Case {
        const char* name;
        Arg arg;
        std::function<bool()> received;
    };
    const std::vector<Case> cases = {
        {"ping", Arg{}, [&] { return !Probe::events().empty() && Probe::events().back() == "probe:ping"; }},
        {"add", Arg(7), [&] { return p.total == 7; }},
        {"scale", Arg(2.5f), [&] { return p.factor == 2.5f; }},
        {"scale", Arg(3), [&] { return p.factor == 3.0f; }},  // an int reaches a float handler
        {"flag", Arg(true), [&] { return p.on; }},
        {"name_it", Arg("hello"), [&] { return p.text == "hello"; }},
        {"at", Arg(Vec3{1.0f, -2.0f, 3.5f}),
         [&] {
             return p.point == Vec3{1.0f, -2.0f, 3.5f};
         }},
        {"hold", Arg(&other), [&] { return p.held.get() == &other; }},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.send(o, c.name, c.arg);
        EXPECT_TRUE(c.received());
    }
    // One capture spans all the cases: a single refusal, even of the int sent to the float
    // handler, would leave a line here.
    EXPECT_TRUE(log.lines().empty());
}

// Only int to float is converted. A float does not become an int, and an int and a bool do not
// stand in for each other; the handler is then not run at all.
TEST(Messages, WrongArgumentKindIsRefusedWithAnError) {
    struct Case {
        const char* name;
        Arg arg;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"add", Arg(2.5f), "takes int, got float"},    {"add", Arg{}, "takes int, got none"},
        {"scale", Arg(true), "takes float, got bool"}, {"name_it", Arg(3), "takes string, got int"},
        {"at", Arg("x"), "takes vec3, got string"},    {"hold", Arg(Vec3{}), "takes object, got vec3"},
        {"flag", Arg(1), "takes bool, got int"},
    };
    // A new Engine and Probe for each case keep the members at their defaults, so the checks below
    // show that this one send changed nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject& o = engine.create_object("target");
        Probe& p = o.add_component<Probe>();
        LogCapture log;
        engine.send(o, c.name, c.arg);
        // Guards the index in the next line; being an ASSERT, it ends the whole test and not just
        // this case.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::error);
        // For the first case the full text is "'add' on Probe at /target takes int, got float":
        // operation, component type, object path, then the mismatch.
        EXPECT_TRUE(log.contains(std::string("'") + c.name + "' on Probe at /target " + c.expected));
        // If 2.5f were cut down to an int, total would be 2 here.
        EXPECT_EQ(p.total, 0);
        EXPECT_EQ(p.factor, 0.0f);
        EXPECT_TRUE(p.text.empty());
        EXPECT_FALSE(p.on);
        EXPECT_EQ(p.point, Vec3(0.0f));
    }
}

TEST(Messages, UnansweredMessageIsDroppedSilently) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    o.add_component<Silent>();
    // An object with no components at all must behave like one whose components know no such name.
    GameObject& empty = engine.create_object("empty");
    LogCapture log;
    engine.send(o, "nobody_answers", 3);
    engine.send(empty, "add", 3);
    o.send("nobody_answers");
    // No name at all (a name field left empty): nothing answers it, before or after a route.
    GameObject& answering = engine.create_object("answering");
    Probe& p = answering.add_component<Probe>();
    // Sent twice, because a lookup may leave something behind for the next send to use; the
    // nameless id must find no handler either time.
    for (int i = 0; i < 2; ++i) engine.send(answering, MessageId(), 1);
    EXPECT_FALSE(engine.call(p, MessageId()));
    EXPECT_EQ(p.total, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Messages, NamesAreInternedOnce) {
    const MessageId first("interned_once_probe");
    const std::uint32_t count = MessageId::count();
    // The same letters in another buffer: the lookup has to compare the text and not the pointer.
    const std::string text = "interned_once_probe";
    EXPECT_EQ(MessageId(text).index(), first.index());
    EXPECT_EQ(MessageId(std::string_view(text)).index(), first.index());
    EXPECT_EQ(MessageId("interned_once_probe"), first);
    // Three lookups of a known name, as std::string, string_view and literal, must not have added
    // an entry.
    EXPECT_EQ(MessageId::count(), count);
    EXPECT_EQ(first.name(), "interned_once_probe");
    EXPECT_TRUE(first.valid());
    EXPECT_NE(MessageId("interned_once_other").index(), first.index());
    // Holds only if nothing in the process has used "interned_once_other" before; a test that
    // borrows this name breaks the count.
    EXPECT_EQ(MessageId::count(), count + 1);
    // A default-built id names nothing, unlike one built from text.
    EXPECT_FALSE(MessageId().valid());
}

TEST(Messages, MessageToAnInactiveObjectIsDropped) {
    Engine engine;
    GameObject& parent = engine.create_object("parent");
    GameObject& child = engine.create_object("child", &parent);
    GameObject& self_off = engine.create_object("self_off");
    Probe& under = child.add_component<Probe>();
    Probe& off = self_off.add_component<Probe>();
    // The child's own flag stays untouched: it is inactive only through its parent, while self_off
    // below is switched off itself. Both ways have to stop a message.
    parent.set_active(false);
    self_off.set_active(false);
    engine.send(child, "add", 1);
    engine.send(self_off, "add", 1);
    EXPECT_EQ(under.total, 0);
    EXPECT_EQ(off.total, 0);
    // A dropped message is not counted either, so sends to inactive objects use up nothing of the
    // per-frame cap.
    EXPECT_EQ(engine.messages_this_frame(), 0);
}

TEST(Messages, EveryAnsweringComponentOfTheObjectGetsIt) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Probe& first = o.add_component<Probe>();
    o.add_component<Silent>();
    Probe& second = o.add_component<Probe>();
    GameObject& child = engine.create_object("child", &o);
    Probe& below = child.add_component<Probe>();

    engine.send(o, "add", 5);
    EXPECT_EQ(first.total, 5);
    EXPECT_EQ(second.total, 5);
    EXPECT_EQ(below.total, 0) << "send reaches the object only";

    o.broadcast("add", 1);
    // 5 from the send plus 1 from the broadcast: the broadcast includes the object it starts from.
    EXPECT_EQ(first.total, 6);
    EXPECT_EQ(below.total, 1) << "broadcast reaches descendants too";
}

// Sends remember which component answers a name; the memory must follow every change of the
// object's components, also one made by the handler in the middle of the send.
TEST(Messages, AnswerersFollowComponentsAddedAndDestroyed) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    o.add_component<Silent>();
    engine.send(o, "add", 1);  // nobody answers yet
    Probe& first = o.add_component<Probe>();
    engine.send(o, "add", 1);
    EXPECT_EQ(first.total, 1);
    engine.send(o, "tick");  // another name in the same memory
    engine.send(o, "add", 1);
    EXPECT_EQ(first.total, 2);

    // A handler that adds a second answerer: the new one hears the same message.
    Probe* added = nullptr;
    // Only the first Probe gets this hook, and the check on added lets it act once; without that
    // check the second "ping" would add a third Probe and change the expected list.
    first.on_hook = [&](Probe& self, std::string_view hook) {
        if (hook == "ping" && !added) added = &self.game_object().add_component<Probe>();
    };
    engine.send(o, "ping");
    ASSERT_NE(added, nullptr);
    added->label = "added";
    // Drops what the first "ping" and the adding of the component recorded, so that the list below
    // holds the second send alone, in the order the components were added.
    Probe::events().clear();
    engine.send(o, "ping");
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"probe:ping", "added:ping"}));

    engine.destroy(first);
    // The destruction is carried out by the step. Events are cleared after it, as the removal can
    // record hooks of its own.
    engine.step(kFrame);
    Probe::events().clear();
    engine.send(o, "ping");
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"added:ping"}));
    engine.send(o, "add", 3);
    // The earlier "add" messages went out before this Probe existed, so its total comes from this
    // send alone.
    EXPECT_EQ(added->total, 3);
}

// A send by a name the object answered before goes straight to the remembered handler: it still
// converts or refuses the argument as the first send did, lets components its handler adds hear
// the message, and delivers once when its handler's own sends take the route's place.
TEST(Messages, ARememberedRouteKeepsEveryRuleOfTheFirstSend) {
    Engine engine;
    GameObject& o = engine.create_object("target");
    Probe& p = o.add_component<Probe>();
    struct Case {
        const char* name;
        Arg arg;
        // An empty string and not a null pointer, since the loop tests its first character and
        // also joins it into the trace text.
        const char* error;  // empty: taken
    };
    const std::vector<Case> cases = {
        {"add", Arg(2.5f), "takes int, got float"},
        {"add", Arg{}, "takes int, got none"},
        {"add", Arg(5), ""},
        {"scale", Arg(4), ""},  // an int reaches a float handler
        {"scale", Arg("x"), "takes float, got string"},
        {"ping", Arg(3), ""},  // an operation without a parameter takes whatever comes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.error);
        p.total = 0;
        p.factor = 0.0f;
        // The first send has to be one the handler accepts, hence a float for "scale" and an int
        // for the rest; "ping" ignores its argument. The members are zeroed again afterwards so
        // that only the second send can show in them.
        engine.send(o, c.name, c.name == std::string("scale") ? Arg(1.0f) : Arg(1));  // remembers the route
        p.total = 0;
        p.factor = 0.0f;
        // Opened after the first send, so that the line count belongs to the second one alone.
        LogCapture log;
        engine.send(o, c.name, c.arg);
        if (*c.error) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(log.contains(std::string("'") + c.name + "' on Probe at /target " + c.error));
            EXPECT_EQ(p.total, 0);
            EXPECT_EQ(p.factor, 0.0f);
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
    // The comma operator sends first and then yields the total. The loop left total at 0, so 5
    // means exactly one delivery.
    EXPECT_EQ((engine.send(o, "add", 5), p.total), 5);
    p.factor = 0.0f;
    engine.send(o, "scale", 4);
    EXPECT_EQ(p.factor, 4.0f);

    // The handler sends names that fill every route of the object, the remembered one included.
    const std::vector<MessageId> others = {MessageId("route_filler_a"), MessageId("route_filler_b"),
                                           MessageId("route_filler_c"), MessageId("route_filler_d")};
    p.on_hook = [&](Probe& self, std::string_view hook) {
        // The hook also hears other names, so it has to pick out "ping"; the filler names reach no
        // handler and cannot start it again.
        if (hook != "ping") return;
        for (const MessageId& name : others) engine.send(self.game_object(), name);
    };
    // The first send runs the handler whose fillers push routes out; the second, after the clear,
    // must still finish its delivery while the same thing happens under it.
    engine.send(o, "ping");
    Probe::events().clear();
    engine.send(o, "ping");
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"probe:ping"})) << "delivered once";

    // The handler adds a second answerer while the route is remembered: it hears the same message.
    p.on_hook = nullptr;
    engine.send(o, "ping");  // remembered with one answerer
    Probe* added = nullptr;
    // With one answerer remembered, the handler enlarges the set of answerers while the send is
    // still going through it. The check on added keeps it from adding more than one.
    p.on_hook = [&](Probe& self, std::string_view hook) {
        if (hook != "ping" || added) return;
        added = &self.game_object().add_component<Probe>();
        // Labelled inside the handler, before the message gets to the new Probe, so that its event
        // reads "added:ping" and can be told from the first one's.
        added->label = "added";
    };
    Probe::events().clear();
    engine.send(o, "ping");
    ASSERT_NE(added, nullptr);
    // Adding a component can record other hooks of the Probe between the two pings, so only the
    // pings are compared.
    std::vector<std::string> pings;
    for (const std::string& e : Probe::events())
        if (e.ends_with(":ping")) pings.push_back(e);
    EXPECT_EQ(pings, (std::vector<std::string>{"probe:ping", "added:ping"}));
}

TEST(Messages, CallReachesOneComponentAndSaysWhetherItAnswered) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Probe& first = o.add_component<Probe>();
    Probe& second = o.add_component<Probe>();
    Silent& silent = o.add_component<Silent>();
    EXPECT_TRUE(engine.call(second, "add", 2));
    EXPECT_EQ(first.total, 0);
    EXPECT_EQ(second.total, 2);
    EXPECT_FALSE(engine.call(silent, "add", 2));
    LogCapture log;
    // A refused argument gives the same false as a missing handler; the logged error is what tells
    // the two apart.
    EXPECT_FALSE(engine.call(second, "add", "two"));
    EXPECT_TRUE(log.contains("takes int, got string"));
}

TEST(Messages, CapPerFrameDropsTheRestLoudlyAndResetsNextFrame) {
    EngineOptions options;
    // With a cap of 5, the eight sends below give five deliveries, one logged refusal at the
    // sixth, and two more refusals without a line.
    options.message_cap = 5;
    Engine engine(options);
    GameObject& o = engine.create_object("o");
    Probe& p = o.add_component<Probe>();
    LogCapture log;

    for (int i = 0; i < 8; ++i) engine.send(o, "add", 1);
    EXPECT_EQ(p.total, 5);
    ASSERT_EQ(log.lines().size(), 1u) << "said once per frame";
    EXPECT_EQ(log.lines()[0].level, LogLevel::error);
    EXPECT_TRUE(log.contains("message cap of 5 per frame reached at 'add' to /o"));

    // A new frame resets both the count and the once-per-frame limit on the error, so five more
    // sends pass before the next one is refused.
    engine.step(kFrame);
    for (int i = 0; i < 5; ++i) engine.send(o, "add", 1);
    EXPECT_EQ(p.total, 10);
    EXPECT_EQ(log.lines().size(), 1u);
    engine.send(o, "add", 1);
    EXPECT_EQ(p.total, 10);
    EXPECT_EQ(log.lines().size(), 2u) << "said again in the next frame that overflows";
}

TEST(Messages, RunawayMessageLoopStopsAtTheCap) {
    EngineOptions options;
    // Lower than the nesting limit of 256 on purpose: each "ping" is sent from inside the one
    // before, and the cap has to be what stops the loop here.
    options.message_cap = 50;
    Engine engine(options);
    GameObject& a = engine.create_object("a");
    Probe& p = a.add_component<Probe>();
    p.on_hook = [&](Probe& self, std::string_view hook) {
        if (hook == "ping") self.send_to(a, "ping");  // answers itself forever
    };
    LogCapture log;
    engine.send(a, "ping");
    EXPECT_EQ(log.count("message cap of 50"), 1);
    // Fifty delivered plus the refused one, which is counted too. The refused message runs no
    // handler, so the loop ends there.
    EXPECT_EQ(engine.messages_this_frame(), 51);
}

// With the default settings: before the nesting bound, a handler sending to itself overflowed the
// stack long before the per-frame cap could stop it.
TEST(Messages, NestingDepthIsBoundedAndTheRefusalNamesTheChain) {
    struct Case {
        const char* what;
        // Chooses whether the handler nests through engine.call or through send_to; both must
        // share one depth count.
        bool by_call;
        bool ping_pong;
        const char* chain;
    };
    const Case cases[] = {
        {"send to itself", false, false, "the chain: 'ping' to /a x256"},
        {"call on itself", true, false, "the chain: 'ping' to /a x256"},
        {"two objects answering each other", false, true, "the chain: 'ping' to /a, 'ping' to /b, 'ping' to /a"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Engine engine;
        GameObject& a = engine.create_object("a");
        GameObject& b = engine.create_object("b");
        Probe& pa = a.add_component<Probe>();
        Probe& pb = b.add_component<Probe>();
        int runs = 0;
        int deepest = 0;
        // Both Probes receive a copy of this lambda, but its captures are references, so runs and
        // deepest add up over the two objects.
        auto answer = [&](Probe& self, std::string_view hook) {
            if (hook != "ping") return;
            ++runs;
            deepest = std::max(deepest, engine.message_depth());
            // Reads as (ping_pong and self is on a) ? b : a, so without ping_pong the target is a
            // each time, and with it the two objects alternate.
            GameObject& next = k.ping_pong && &self.game_object() == &a ? b : a;
            if (k.by_call)
                engine.call(*next.get_component<Probe>(), "ping");
            else
                self.send_to(next, "ping");
        };
        pa.on_hook = answer;
        pb.on_hook = answer;
        LogCapture log;

        engine.send(a, "ping");
        // The chain runs exactly as many handlers as the limit allows; the message one level
        // deeper is refused before its handler starts.
        EXPECT_EQ(runs, kMaxMessageDepth);
        EXPECT_EQ(deepest, kMaxMessageDepth);
        // The depth must unwind to 0, or the next send in the same frame would start with fewer
        // levels left.
        EXPECT_EQ(engine.message_depth(), 0) << "every level given back";
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::error);
        // This text fits the alternating case as well: odd levels run on a and even ones on b, so
        // level 256 is on b and the refused 257th message is meant for a.
        EXPECT_TRUE(log.contains("messages nested 256 deep: 'ping' to /a refused")) << log.lines()[0].text;
        EXPECT_TRUE(log.contains(k.chain)) << log.lines()[0].text;

        // The refusal is said once per frame; the next chain is bounded again.
        engine.send(a, "ping");
        // A second full chain of 256 runs in the same frame, and its refusal adds no line.
        EXPECT_EQ(runs, 2 * kMaxMessageDepth);
        EXPECT_EQ(log.lines().size(), 1u);
        engine.step(kFrame);
        engine.send(a, "ping");
        EXPECT_EQ(log.lines().size(), 2u);
        // Equal links in a row fold into "x256", but alternating ones cannot be folded, so that
        // chain is shortened instead.
        if (k.ping_pong) {
            EXPECT_TRUE(log.contains("more ..."));  // 256 alternating links, cut in the middle
        }
    }
}

TEST(Messages, HandlerThatThrowsGivesBackItsNestingLevel) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Probe& p = o.add_component<Probe>();
    p.on_hook = [](Probe&, std::string_view hook) {
        if (hook == "ping") throw std::runtime_error("boom");
    };
    // The exception passes through the engine to the sender. Send and call each have to give back
    // their level while it unwinds, or every throw would use up one of the 256.
    EXPECT_THROW(engine.send(o, "ping"), std::runtime_error);
    EXPECT_THROW(engine.call(p, "ping"), std::runtime_error);
    EXPECT_EQ(engine.message_depth(), 0);
}

TEST(Messages, HandlerReturningARoutineRunsIt) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    o.add_component<Probe>();
    Probe::events().clear();
    engine.send(o, "ping_after", 0.1f);
    // The handler only starts the routine; the ping waits out the 0.1 s and is not recorded during
    // the send.
    EXPECT_TRUE(Probe::events().empty());
    // A negative start value cannot be mistaken for a game time, so it shows that the ping did not
    // come.
    double pinged_at = -1.0;
    o.get_component<Probe>()->on_hook = [&](Probe&, std::string_view hook) {
        if (hook == "ping") pinged_at = engine.time();
    };
    // Twelve steps are 0.2 s, twice the delay. The ping is expected in the sixth, at 0.1 s, and
    // the tolerance covers rounding in 0.1f and in the summed steps.
    for (int i = 0; i < 12; ++i) engine.step(kFrame);
    EXPECT_NEAR(pinged_at, 0.1, 1e-6);
}

TEST(Messages, DerivedTypeAnswersItsBaseOperations) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Derived& d = o.add_component<Derived>();
    engine.send(o, "hit", 3);
    engine.send(o, "heal");
    EXPECT_EQ(d.hits, 3);
    EXPECT_EQ(d.heals, 1);
    EXPECT_EQ(d.type().operation_names(), (std::vector<std::string>{"hit", "heal"}));
    ASSERT_NE(d.type().fields().find("hits"), nullptr);
    // The field is described on Base, yet it is read here from a Derived object through Derived's
    // own type.
    EXPECT_EQ(d.type().fields().write_all(&d)["hits"], 3);
}

// Operations named as template arguments, in every form the stored ones take, one inherited.
class DirectBase : public Component {
    BV_COMPONENT(DirectBase)
    void knock(int n) { knocks += n; }
    int knocks = 0;
};
BV_DEFINE_COMPONENT(DirectBase)
void DirectBase::describe(Describe<DirectBase>& d) { d.message<&DirectBase::knock>("knock"); }

class Direct : public DirectBase {
    BV_COMPONENT(Direct)
    void ping() { ++pings; }
    void add(int n) { total += n; }
    void scale(float f) { factor = f; }
    void flag(bool b) { on = b; }
    void name_it(const std::string& s) { text = s; }
    // Writes the same member as name_it; the "re:" prefix shows which of the two ran and that the
    // by-value form received its string.
    void rename(std::string s) { text = "re:" + s; }
    void at(Vec3 v) { point = v; }
    void hold(GameObject* o) { held = Ref<GameObject>(o); }
    // A handler that takes the Arg itself accepts every kind, an absent argument included, and
    // records it as "none".
    void any(const Arg& a) { kinds.push_back(Arg::kind_name(a.kind())); }
    Routine later() {
        // Three steps at 60 per second; the ++pings after the wait therefore happens in a later
        // frame than the message that started the routine.
        co_await seconds(0.05);
        ++pings;
    }
    int pings = 0, total = 0;
    float factor = 0.0f;
    bool on = false;
    std::string text;
    Vec3 point{0.0f};
    Ref<GameObject> held;
    std::vector<std::string> kinds;
};
BV_DEFINE_COMPONENT(Direct)
void Direct::describe(Describe<Direct>& d) {
    // Comes first, so the inherited "knock" leads operation_names() while "knock_too" ends it,
    // though both run the same member.
    d.base<DirectBase>();
    d.message<&Direct::ping>("ping");
    d.message<&Direct::add>("add");
    d.message<&Direct::scale>("scale");
    d.message<&Direct::flag>("flag");
    d.message<&Direct::name_it>("name_it");
    d.message<&Direct::rename>("rename");
    d.message<&Direct::at>("at");
    d.message<&Direct::hold>("hold");
    d.message<&Direct::any>("any");
    d.message<&Direct::later>("later");
    d.message<&DirectBase::knock>("knock_too");  // a base's member under another name
}

TEST(Messages, OperationsNamedAsTemplateArgumentsTakeEveryFormOfTheStoredOnes) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    GameObject& other = engine.create_object("other");
    Direct& d = o.add_component<Direct>();
    struct Case {
        const char* name;
        Arg arg;
        // The cases run in order on one component, so the expected values build up: pings goes 1,
        // 2 and knocks goes 2, then 2 + 3 = 5. For a refused case it checks that the earlier value
        // is still there.
        std::function<bool()> received;
        const char* error = "";  // not empty: refused with this
    };
    const std::vector<Case> cases = {
        {"ping", Arg{}, [&] { return d.pings == 1; }},
        {"ping", Arg(3), [&] { return d.pings == 2; }},  // no parameter: takes whatever comes
        {"add", Arg(7), [&] { return d.total == 7; }},
        {"add", Arg(1.5f), [&] { return d.total == 7; }, "takes int, got float"},
        {"add", Arg{}, [&] { return d.total == 7; }, "takes int, got none"},
        {"scale", Arg(2.5f), [&] { return d.factor == 2.5f; }},
        {"scale", Arg(3), [&] { return d.factor == 3.0f; }},  // an int reaches a float handler
        {"scale", Arg("x"), [&] { return d.factor == 3.0f; }, "takes float, got string"},
        {"flag", Arg(true), [&] { return d.on; }},
        {"name_it", Arg("hello"), [&] { return d.text == "hello"; }},
        {"rename", Arg("b"), [&] { return d.text == "re:b"; }},
        {"at", Arg(Vec3{1.0f, -2.0f, 3.5f}),
         [&] {
             return d.point == Vec3{1.0f, -2.0f, 3.5f};
         }},
        {"hold", Arg(&other), [&] { return d.held.get() == &other; }},
        {"any", Arg{}, [&] { return d.kinds == std::vector<std::string>{"none"}; }},
        {"any", Arg(2.0f),
         [&] {
             return d.kinds == std::vector<std::string>{"none", "float"};
         }},
        {"knock", Arg(2), [&] { return d.knocks == 2; }},
        {"knock_too", Arg(3), [&] { return d.knocks == 5; }},
    };
    for (int round = 0; round < 2; ++round) {  // the first send finds the route, the second takes it
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + c.error + (round ? " (remembered)" : ""));
            LogCapture log;
            engine.send(o, c.name, c.arg);
            if (*c.error) {
                ASSERT_EQ(log.lines().size(), 1u);
                EXPECT_TRUE(log.contains(std::string("'") + c.name + "' on Direct at /o " + c.error));
            } else {
                EXPECT_TRUE(log.lines().empty());
            }
            EXPECT_TRUE(c.received());
        }
        // The counters and the list of kinds grow with each delivery, so they return to their
        // start for the second round to meet the same expected values.
        d.pings = d.total = d.knocks = 0;
        d.factor = 0.0f;
        d.kinds.clear();
    }
    EXPECT_TRUE(engine.call(d, "add", 4));
    EXPECT_EQ(d.total, 4);

    // An operation returning a routine: the engine runs it on the component.
    engine.send(o, "later");
    EXPECT_EQ(d.pings, 0);
    // Five steps are about 0.083 s, enough for the routine's 0.05 s wait to run out.
    for (int i = 0; i < 5; ++i) engine.step(kFrame);
    EXPECT_EQ(d.pings, 1);
    // Delayed calls reach them too.
    d.invoke("ping", 0.0f);
    engine.step(kFrame);
    EXPECT_EQ(d.pings, 2);
    EXPECT_EQ(d.type().operation_names(),
              (std::vector<std::string>{"knock", "ping", "add", "scale", "flag", "name_it", "rename", "at", "hold",
                                        "any", "later", "knock_too"}));
}

// A remembered route takes a send past the checks in one step: whatever would stop or mark the
// send must still do so once the route is known.
TEST(Messages, ARememberedRouteStillMeetsEveryCheck) {
    struct Case {
        const char* what;
        // Applied after the route is known and before the send under test, so that only the
        // remembered path can miss it.
        std::function<void(Engine&, GameObject& parent, GameObject& target)> change;
        bool delivered;
        bool traced;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](Engine&, GameObject&, GameObject&) {}, true, false},
        {"the object is deactivated", [](Engine&, GameObject&, GameObject& t) { t.set_active(false); }, false, false},
        {"its parent is deactivated", [](Engine&, GameObject& p, GameObject&) { p.set_active(false); }, false, false},
        {"deactivated and back",
         [](Engine&, GameObject& p, GameObject&) {
             p.set_active(false);
             p.set_active(true);
         },
         true, false},
        {"a trace is kept", [](Engine& e, GameObject&, GameObject&) { e.trace().keep_in_memory(true); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        GameObject& parent = engine.create_object("parent");
        GameObject& target = engine.create_object("target", &parent);
        Probe& p = target.add_component<Probe>();
        // The first send finds the route and the second uses it, leaving total at 2: a further 5
        // gives 7 if delivered and 2 if dropped.
        engine.send(target, "add", 1);
        engine.send(target, "add", 1);
        ASSERT_EQ(p.total, 2);
        const int sent = engine.messages_this_frame();
        c.change(engine, parent, target);
        // Taken again so that the delivered cases measure the last send alone. The dropped ones
        // compare with the count before the change, so neither the change nor the send may add to
        // it.
        const int sent_after_change = engine.messages_this_frame();
        engine.send(target, "add", 5);
        if (c.delivered) {
            EXPECT_EQ(p.total, 7);
            EXPECT_EQ(engine.messages_this_frame(), sent_after_change + 1);
        } else {
            EXPECT_EQ(p.total, 2);
            EXPECT_EQ(engine.messages_this_frame(), sent);
        }
        // The two earlier sends went out before the trace was kept, so just the last one can
        // appear in it.
        EXPECT_EQ(engine.trace().of_kind("message").size(), c.traced ? 1u : 0u);
    }

    // Children are swept before their parent's components hear on_destroy: a send from there to
    // a swept child whose route was known is dropped.
    Engine engine;
    GameObject& parent = engine.create_object("parent");
    GameObject& child = engine.create_object("child", &parent);
    Probe& in_child = child.add_component<Probe>();
    Probe& in_parent = parent.add_component<Probe>();
    engine.send(child, "add", 1);
    engine.send(child, "add", 1);
    // Stays at -1 if the on_destroy hook does not run, which would otherwise look like a dropped
    // message.
    int child_total_after = -1;
    in_parent.on_hook = [&](Probe&, std::string_view hook) {
        if (hook != "on_destroy") return;
        engine.send(child, "add", 5);
        // Copied out inside the hook, because the components are gone once the step is over.
        child_total_after = in_child.total;
    };
    engine.destroy(parent);
    engine.step(kFrame);
    EXPECT_EQ(child_total_after, 2);
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

TEST(DelayedCalls, InvokeFiresAtItsGameTimeNotBefore) {
    struct Case {
        float delay;
        float time_scale;
    };
    TimeScaleReset reset;
    for (const Case c : {Case{0.0f, 1.0f}, Case{0.1f, 1.0f}, Case{0.25f, 1.0f}, Case{0.1f, 0.5f}, Case{1.0f, 2.0f}}) {
        SCOPED_TRACE(std::to_string(c.delay) + " s at time scale " + std::to_string(c.time_scale));
        Engine::set_time_scale(c.time_scale);
        Engine engine;
        Ticker& t = engine.create_object("o").add_component<Ticker>();
        // Moves the clock off zero, so that the delay is shown to count from the moment of invoke
        // and not from the start of the engine.
        engine.step(kFrame);
        const double start = engine.time();
        t.invoke("tick", c.delay);
        EXPECT_TRUE(t.is_invoking("tick"));
        EXPECT_FALSE(t.is_invoking("tock"));
        // Stops at the first call, with 200 steps as a bound. The slowest case, 1 s at scale 2 or
        // 0.25 s at scale 1, needs far fewer.
        for (int i = 0; i < 200 && t.ticks.empty(); ++i) engine.step(kFrame);
        ASSERT_EQ(t.ticks.size(), 1u);
        EXPECT_GE(t.ticks[0] + 1e-6, start + c.delay);
        // A call can fire up to one frame late, and a frame is kFrame times the scale in game
        // time: 1/30 s at scale 2, 1/120 s at scale 0.5.
        EXPECT_LT(t.ticks[0], start + c.delay + kFrame * c.time_scale + 1e-6) << "in the frame it fell due";
        EXPECT_FALSE(t.is_invoking("tick"));
        for (int i = 0; i < 10; ++i) engine.step(kFrame);
        EXPECT_EQ(t.ticks.size(), 1u);
    }
}

TEST(DelayedCalls, DueCallsRunInDueOrder) {
    Engine engine;
    Ticker& t = engine.create_object("o").add_component<Ticker>();
    std::vector<std::string> order;
    Probe& p = t.game_object().add_component<Probe>();
    p.on_hook = [&](Probe&, std::string_view hook) {
        if (hook == "ping") order.push_back("ping");
    };
    t.on_tick = [&](Ticker&) { order.push_back("tick"); };
    t.invoke("tick", 0.03f);
    p.invoke("ping", 0.02f);
    // One long step makes both calls due at once. "tick" was asked for first but is due at 0.03 s,
    // after "ping" at 0.02 s, so the due time has to decide.
    engine.step(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"ping", "tick"}));
}

TEST(DelayedCalls, InvokeRepeatingKeepsItsRate) {
    Engine engine;
    Ticker& t = engine.create_object("o").add_component<Ticker>();
    t.invoke_repeating("tick", 0.1f, 0.2f);
    for (int i = 0; i < 60; ++i) {
        engine.step(kFrame);
        EXPECT_TRUE(t.is_invoking("tick"));
    }
    // Sixty steps are 1 s: calls fall due at 0.1, 0.3, 0.5, 0.7 and 0.9 s, and the next would be
    // at 1.1 s.
    ASSERT_EQ(t.ticks.size(), 5u);
    // Each time is compared with the ideal one and not with the call before it, so an error that
    // added up from one repeat to the next would show.
    for (std::size_t i = 0; i < t.ticks.size(); ++i) EXPECT_NEAR(t.ticks[i], 0.1 + 0.2 * i, 1e-6);
}

TEST(DelayedCalls, CancelStopsEveryCallOrOneName) {
    for (bool all : {true, false}) {
        SCOPED_TRACE(all ? "all" : "by name");
        Engine engine;
        Ticker& t = engine.create_object("o").add_component<Ticker>();
        Ticker& neighbour = engine.create_object("n").add_component<Ticker>();
        t.invoke("tick", 0.05f);
        t.invoke_repeating("tock", 0.05f, 0.05f);
        neighbour.invoke("tick", 0.05f);
        if (all)
            t.cancel_invoke();
        else
            t.cancel_invoke("tock");
        EXPECT_FALSE(t.is_invoking("tock"));
        EXPECT_EQ(t.is_invoking("tick"), !all);
        // Half a second, ten times the delay, so any call that survived the cancel would have
        // fired by now.
        for (int i = 0; i < 30; ++i) engine.step(kFrame);
        EXPECT_EQ(t.ticks.size(), all ? 0u : 1u);
        EXPECT_TRUE(t.tocks.empty());
        EXPECT_EQ(neighbour.ticks.size(), 1u) << "another component's calls are its own";
    }
}

TEST(DelayedCalls, CancelInsideAHandlerStopsCallsDueInTheSameFrame) {
    Engine engine;
    Ticker& t = engine.create_object("o").add_component<Ticker>();
    bool tock_pending_during_tick = false;
    t.on_tick = [&](Ticker& self) {
        // "tock" is due in this same step but has not run, so it must still count as pending, and
        // cancelling it here must still take effect.
        tock_pending_during_tick = self.is_invoking("tock");
        self.cancel_invoke("tock");
    };
    // All three are due at the same time, and the test depends on them running in the order they
    // were asked for: "tick" has to come first to cancel the others.
    t.invoke("tick", 0.0f);
    t.invoke("tock", 0.0f);
    // A second pending "tock", this one repeating: one cancel by name has to remove both.
    t.invoke_repeating("tock", 0.0f, 0.5f);
    engine.step(kFrame);
    // Long enough for the repeating "tock" to come round again if the cancel had only skipped its
    // first call.
    engine.step(1.0);
    EXPECT_EQ(t.ticks.size(), 1u);
    EXPECT_TRUE(tock_pending_during_tick);
    EXPECT_TRUE(t.tocks.empty());
    EXPECT_FALSE(t.is_invoking("tock"));
}

TEST(DelayedCalls, RepeatingCallCancelledByItsOwnHandlerStops) {
    Engine engine;
    Ticker& t = engine.create_object("o").add_component<Ticker>();
    t.on_tick = [](Ticker& self) {
        // The repeating call is cancelled while it is being run; it must not be put back for
        // another round when the handler returns.
        if (self.ticks.size() == 3) self.cancel_invoke("tick");
    };
    t.invoke_repeating("tick", 0.0f, 0.05f);
    for (int i = 0; i < 60; ++i) engine.step(kFrame);
    EXPECT_EQ(t.ticks.size(), 3u);
    EXPECT_FALSE(t.is_invoking("tick"));
}

TEST(DelayedCalls, DeactivationStopsThemAndInactiveObjectsTakeNone) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Ticker& t = o.add_component<Ticker>();
    t.invoke("tick", 0.05f);
    t.invoke_repeating("tock", 0.0f, 0.05f);
    engine.step(kFrame);
    // Shows that the repeating call was really running before the object is switched off; this one
    // entry is also what the last check expects to find unchanged.
    ASSERT_EQ(t.tocks.size(), 1u);
    o.set_active(false);
    EXPECT_FALSE(t.is_invoking("tick"));
    EXPECT_FALSE(t.is_invoking("tock"));
    t.invoke("tick", 0.0f);
    EXPECT_FALSE(t.is_invoking("tick")) << "an inactive object takes no delayed calls";
    // Activation does not bring back what the deactivation dropped, nor the call asked for in
    // between: 0.5 s of further steps pass without one.
    o.set_active(true);
    for (int i = 0; i < 30; ++i) engine.step(kFrame);
    EXPECT_TRUE(t.ticks.empty());
    EXPECT_EQ(t.tocks.size(), 1u);
}

TEST(DelayedCalls, DestroyedTargetGetsNoCall) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Ticker& t = o.add_component<Ticker>();
    t.invoke("tick", 0.1f);
    engine.destroy(o);
    for (int i = 0; i < 12; ++i) engine.step(kFrame);
    // Twelve steps go past the 0.1 s the call was due at. The component is gone by then, so t must
    // not be read and the test looks at the engine's list of objects.
    EXPECT_TRUE(engine.objects().empty());
}

TEST(DelayedCalls, StandStillAtTimeScaleZero) {
    TimeScaleReset reset;
    Engine engine;
    Ticker& t = engine.create_object("o").add_component<Ticker>();
    t.invoke("tick", 0.1f);
    t.invoke_repeating("tock", 0.0f, 0.1f);
    engine.step(kFrame);
    ASSERT_EQ(t.tocks.size(), 1u);
    Engine::set_time_scale(0.0f);
    for (int i = 0; i < 60; ++i) engine.step(kFrame);
    EXPECT_TRUE(t.ticks.empty());
    EXPECT_EQ(t.tocks.size(), 1u);
    // A scale of zero holds the call back without cancelling it.
    EXPECT_TRUE(t.is_invoking("tick"));
    Engine::set_time_scale(1.0f);
    // With the first step these make 7/60 s of game time, about 0.117 s: past the 0.1 s of "tick"
    // and the second "tock", and short of a third.
    for (int i = 0; i < 6; ++i) engine.step(kFrame);
    EXPECT_EQ(t.ticks.size(), 1u);
    EXPECT_EQ(t.tocks.size(), 2u);
}

TEST(DelayedCalls, NameWithoutAHandlerOrNeedingAnArgumentIsNotCalled) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    Probe& p = o.add_component<Probe>();
    LogCapture log;
    p.invoke("no_such_operation", 0.0f);
    p.invoke("add", 0.0f);
    engine.step(kFrame);
    EXPECT_EQ(p.total, 0);
    // A delayed call carries no argument, so "add" meets the same refusal as a plain send with
    // none, at the time the call falls due.
    EXPECT_EQ(log.count("'add' on Probe at /o takes int, got none"), 1);
}

}  // namespace
}  // namespace bv
