/*
 * Runs one engine for two frames and compares the probes' shared event log entry by entry. A probe
 * makes a second object from inside its own update and messages it there, which works because the
 * copy's awake and on_enable have already run; its start and per-frame hooks wait for the second
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/probe.h"

namespace bv {
namespace {

using test::Probe;

TEST(Engine, CopyMadeInUpdateIsAwakeBeforeInstantiateReturnsAndStartsNextFrame) {
    Engine engine;
    Probe::events().clear();
    GameObject& a = engine.create_object("a");
    Probe& maker = a.add_component<Probe>();
    maker.label = "maker";
    bool made = false;
    maker.on_update = [&](Probe& self) {
        // The hook runs again in the second frame; the flag keeps it to one copy.
        if (made) return;
        made = true;
        GameObject& b = engine.create_object("b");
        Probe& copy = b.add_component<Probe>();
        EXPECT_EQ(Probe::events().back(), "probe:on_enable");
        copy.label = "copy";
        engine.send(b, "add", 3);
        EXPECT_EQ(copy.total, 3);
    };
    engine.step(1.0 / 60.0);
    std::vector<std::string> first = Probe::events();
    Probe::events().clear();
    engine.step(1.0 / 60.0);
    std::vector<std::string> second = Probe::events();
    EXPECT_EQ(first, (std::vector<std::string>{"probe:awake", "probe:on_enable", "maker:start", "maker:update",
                                               "probe:awake", "probe:on_enable", "maker:late_update"}));
    EXPECT_EQ(second, (std::vector<std::string>{"copy:start", "maker:fixed_update", "copy:fixed_update", "maker:update",
                                                "copy:update", "maker:late_update",
                                                "copy:late_update"}));  // 2/60 s holds one fixed step
}

}  // namespace
}  // namespace bv
