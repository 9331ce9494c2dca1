// Buttons: handlers authored as content call operations with their argument, listeners are added
// and removed at run time, and presses count only on an active, enabled, interactable button.
#include "engine/world/ui/button.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/test_load_context.h"
#include "support/probe.h"

namespace bv {
namespace {

using test::Probe;

// A canvas with a target object carrying a Probe and a button whose fields the test authors.
class ButtonTest : public testing::Test {
protected:
    // ctx_ keeps a reference to engine_, so engine_ has to stay declared before it: members are
    // built in declaration order and destroyed in reverse.
    ButtonTest() : ctx_(engine_) {
        TypeRegistry::instance().add<Probe>();  // handlers naming a type are checked against the registry
        // Lets the tests read back the recorded messages with of_kind().
        engine_.trace().keep_in_memory(true);
        target_ = &engine_.create_object("Target");
        probe_ = &target_->add_component<Probe>();
        // The inner call makes the canvas first and passes it as parent, which gives the button
        // the path /Canvas/Play used throughout.
        button_object_ = &engine_.create_object("Play", &engine_.create_object("Canvas"));
        button_ = &button_object_->add_component<Button>();
    }

    // Reads through the type's field table, so errors carry the field's name. References are
    // resolved during this call, so a test must create its targets before calling it.
    void author(const char* fields) {
        type_info_of<Button>().fields().read_all(button_, Json::parse(fields), ctx_, "Button");
    }

    Engine engine_;
    test::TestLoadContext ctx_;
    GameObject* target_;
    Probe* probe_;
    GameObject* button_object_;
    Button* button_;
};

TEST_F(ButtonTest, AuthoredHandlerCallsTheOperationWithItsIntArgument) {
    author(R"({"on_click": [{"target": "@/Target", "type": "Probe", "operation": "add", "arg": 7}]})");
    ASSERT_EQ(button_->on_click.size(), 1u);
    // The kind of the argument follows from the JSON value: 7 is an int, not a float.
    EXPECT_EQ(button_->on_click[0].arg.kind(), ArgKind::int_);

    // Presses by object, then below on the component itself; both run the handler, so the total
    // goes from 7 to 14.
    EXPECT_TRUE(press_button(engine_, *button_object_));
    EXPECT_EQ(probe_->total, 7);
    EXPECT_TRUE(button_->press());
    EXPECT_EQ(probe_->total, 14);

    // One message is recorded for each handler call, whichever way the button was pressed.
    const std::vector<Json> calls = engine_.trace().of_kind("message");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["from"], "/Canvas/Play");
    EXPECT_EQ(calls[0]["to"], "/Target");
    EXPECT_EQ(calls[0]["name"], "add");
    EXPECT_EQ(calls[0]["arg"], 7);
}

TEST_F(ButtonTest, AnObjectArgumentReachesTheHandlerAndIsWrittenBackTheSameWay) {
    // A toggle passing its own button, as the settings panel's do.
    author(R"({"on_click": [{"target": "@/Target", "type": "Probe", "operation": "hold",
                             "arg": {"object": "@/Canvas/Play"}}]})");
    ASSERT_EQ(button_->on_click[0].arg.kind(), ArgKind::object);
    EXPECT_TRUE(press_button(engine_, *button_object_));
    // The operation receives the live object, not its path as text.
    EXPECT_EQ(probe_->held.get(), button_object_);
    const Json written = Codec<UiBinding>::write(button_->on_click[0]);
    // Going out, the object is turned back into the path it was authored with.
    EXPECT_EQ(written["arg"], Json({{"object", "@/Canvas/Play"}}));

    LogCapture logs;
    // Two refusals: a well-formed reference to an object that does not exist, then an argument
    // object with an unknown key.
    EXPECT_THROW(
        author(R"({"on_click": [{"target": "@/Target", "operation": "hold", "arg": {"object": "@/Nowhere"}}]})"),
        ContentError);
    EXPECT_THROW(author(R"({"on_click": [{"target": "@/Target", "operation": "hold", "arg": {"thing": 1}}]})"),
                 ContentError);
}

TEST_F(ButtonTest, HandlersRunInOrderWithTheirOwnArgumentsThenListeners) {
    author(R"({"on_click": [
        {"target": "@/Target", "operation": "name_it", "arg": "first"},
        {"target": "@/Target", "operation": "scale", "arg": 2.5},
        {"target": "@/Target", "operation": "flag", "arg": true},
        {"target": "@/Target", "operation": "ping"}
    ]})");
    std::vector<std::string> order;
    // Reads the text that the first handler sets, so "listener saw first" can only appear if the
    // handlers ran before the listener.
    button_->add_listener([&] { order.push_back("listener saw " + probe_->text); });
    // The list is reached through the type, not through probe_, so entries left from earlier use
    // are cleared before the press.
    Probe::events().clear();
    ASSERT_TRUE(button_->press());
    EXPECT_EQ(probe_->text, "first");
    EXPECT_FLOAT_EQ(probe_->factor, 2.5f);
    EXPECT_TRUE(probe_->on);
    EXPECT_EQ(Probe::events(), (std::vector<std::string>{"probe:ping"}));
    EXPECT_EQ(order, (std::vector<std::string>{"listener saw first"}));

    // Written back as content, the handlers read the same.
    const Json written = type_info_of<Button>().fields().write_all(button_);
    // The handler was authored without a "type", and none is added when it is written.
    EXPECT_EQ(written["on_click"][1], Json::parse(R"({"target": "@/Target", "operation": "scale", "arg": 2.5})"));
}

TEST_F(ButtonTest, RefusesBadHandlersWhenTheContentLoads) {
    struct Case {
        const char* handler;
        const char* fragment;
    };
    // Names are checked while loading, before any press: the target must exist, a given type must
    // be known and must offer the operation, and set_active without its bool is refused here too.
    const Case cases[] = {
        {R"({"operation": "add"})", "needs a \"target\""},
        {R"({"target": "@/Target"})", "needs an \"operation\""},
        {R"({"target": "@/Nowhere", "operation": "add"})", "nothing at @/Nowhere"},
        {R"({"target": "@/Target", "type": "NoSuchType", "operation": "add"})", "no component type \"NoSuchType\""},
        {R"({"target": "@/Target", "type": "Probe", "operation": "nope"})", "offers no operation \"nope\""},
        {R"({"target": "@/Target", "operation": "add", "arg": {"n": 1}})", "'arg'"},
        {R"({"target": "@/Target", "operation": "add", "args": 1})", "'args': a handler has no such key"},
        {R"({"target": "@/Target", "type": "GameObject", "operation": "set_active"})", "set_active takes a bool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        try {
            // Wraps the handler in a list of one, which is why the message below must point at
            // [0]. The temporary string lives until author() returns, so its c_str() stays valid
            // for the call.
            author((std::string(R"({"on_click": [)") + c.handler + "]}").c_str());
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("field 'on_click': [0]"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST_F(ButtonTest, MissingTargetsAndMismatchedArgumentsAreLoggedAndSkipped) {
    // Has to exist while the handlers are read, since a missing target is refused at load;
    // destroying it afterwards leaves a handler whose target is gone.
    GameObject& doomed = engine_.create_object("Doomed");
    doomed.add_component<Probe>();
    author(R"({"on_click": [
        {"target": "@/Doomed", "operation": "add", "arg": 1},
        {"target": "@/Target", "operation": "add", "arg": "lots"},
        {"target": "@/Canvas", "type": "Probe", "operation": "add", "arg": 1},
        {"target": "@/Target", "operation": "add", "arg": 5}
    ]})");
    engine_.destroy(doomed);
    engine_.step(1.0 / 60.0);

    LogCapture log;
    // The press itself counts as done, even though three of its four handlers are skipped.
    EXPECT_TRUE(button_->press());
    // Only the last handler adds: the 1 for the destroyed object, the "lots" and the 1 for the
    // canvas leave the total alone.
    EXPECT_EQ(probe_->total, 5) << "the good handler still ran";
    EXPECT_TRUE(log.contains("/Canvas/Play: handler 'add' has no target")) << log.lines().size();
    EXPECT_TRUE(log.contains("takes int, got string"));
    // This handler loads, because Probe does offer "add"; that the canvas carries no Probe is
    // noticed when the button is pressed.
    EXPECT_TRUE(log.contains("/Canvas has no Probe answering 'add'"));
}

TEST_F(ButtonTest, GameObjectHandlerShowsAndHidesItsTarget) {
    GameObject& panel = engine_.create_object("Panel");
    // Hidden before the handlers are read, so "@/Panel" must also find an inactive object.
    panel.set_active(false);
    author(R"({"on_click": [{"target": "@/Panel", "type": "GameObject", "operation": "set_active", "arg": true},
                            {"target": "@/Target", "type": "GameObject", "operation": "set_active", "arg": false}]})");
    EXPECT_TRUE(button_->press());
    EXPECT_TRUE(panel.active_self());
    EXPECT_FALSE(target_->active_self());
    // With the type "GameObject" the call goes to the object itself, not to a component, and is
    // still recorded as a message.
    ASSERT_EQ(engine_.trace().of_kind("message").size(), 2u);
    EXPECT_EQ(engine_.trace().of_kind("message")[0]["name"], "set_active");
}

TEST_F(ButtonTest, ListenersAreAddedAndRemovedById) {
    author(R"({"on_click": [{"target": "@/Target", "operation": "add", "arg": 1}]})");
    std::vector<int> heard;
    const int a = button_->add_listener([&] { heard.push_back(1); });
    const int b = button_->add_listener([&] { heard.push_back(2); });
    EXPECT_NE(a, b);
    ASSERT_TRUE(button_->press());
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));

    EXPECT_TRUE(button_->remove_listener(a));
    // The id is already gone, so a second removal reports false, just as an id that was never
    // given out does.
    EXPECT_FALSE(button_->remove_listener(a));
    EXPECT_FALSE(button_->remove_listener(999));
    heard.clear();
    ASSERT_TRUE(button_->press());
    EXPECT_EQ(heard, (std::vector<int>{2}));

    button_->remove_all_listeners();
    heard.clear();
    ASSERT_TRUE(button_->press());
    EXPECT_TRUE(heard.empty());
    // Three presses have run the authored handler, adding 1 each time.
    EXPECT_EQ(probe_->total, 3) << "removing listeners keeps the authored handlers";
}

TEST_F(ButtonTest, ListenerAddedDuringAPressHearsTheNextOne) {
    int late = 0;
    // The outer listener adds another one on every press. The first press must not run the new
    // one, so late stays 0; the second runs that one and adds a third, which waits, so late is 1
    // and not 2.
    button_->add_listener([&] { button_->add_listener([&] { ++late; }); });
    ASSERT_TRUE(button_->press());
    EXPECT_EQ(late, 0);
    ASSERT_TRUE(button_->press());
    EXPECT_EQ(late, 1);
}

TEST_F(ButtonTest, IgnoredUnlessActiveEnabledAndInteractable) {
    author(R"({"on_click": [{"target": "@/Target", "operation": "add", "arg": 1}]})");
    int heard = 0;
    button_->add_listener([&] { ++heard; });
    struct Case {
        const char* what;
        // Called with true it takes away one condition for pressing, with false it restores it.
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(Button&, bool off);
        const char* logged;
    };
    const Case cases[] = {
        {"not interactable", [](Button& b, bool off) { b.interactable = !off; }, "not interactable"},
        {"disabled", [](Button& b, bool off) { b.set_enabled(!off); }, "disabled"},
        {"inactive", [](Button& b, bool off) { b.game_object().set_active(!off); }, "the object is inactive"},
        {"parent inactive", [](Button& b, bool off) { b.game_object().parent()->set_active(!off); },
         "the object is inactive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*button_, true);
        // A new capture for each case, so the count below starts from zero.
        LogCapture log;
        EXPECT_FALSE(button_->press());
        EXPECT_FALSE(press_button(engine_, *button_object_));
        // Both calls above are refused, yet together they log just one line with this text.
        EXPECT_EQ(log.count("press /Canvas/Play: not pressed"), 1);
        EXPECT_TRUE(log.contains(c.logged));
        // Restored before the next case, so that exactly one condition fails at a time.
        c.change(*button_, false);
    }
    // Eight refused presses, two for each case, have reached neither the handler nor the listener.
    EXPECT_EQ(probe_->total, 0);
    EXPECT_EQ(heard, 0);
    // With everything restored the same button works again, so the refusals left nothing behind.
    EXPECT_TRUE(press_button(engine_, *button_object_));
    EXPECT_EQ(heard, 1);
}

TEST_F(ButtonTest, PressingAnObjectWithoutAButtonSaysSo) {
    LogCapture log;
    // The target carries a Probe but no Button; this is answered with false and a log line, not an
    // exception.
    EXPECT_FALSE(press_button(engine_, *target_));
    EXPECT_TRUE(log.contains("press /Target: not pressed, it has no Button"));
}

}  // namespace
}  // namespace bv
