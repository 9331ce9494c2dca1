// A component for engine tests: records every hook it gets, answers a few messages and can run
// a callback from its hooks (on_update from update(), on_hook from every hook with its name).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace bv::test {

class Probe : public Component {
    BV_COMPONENT(Probe)

    // Shared log of "name:hook" entries across probes, in call order.
    static std::vector<std::string>& events();

    void awake() override { record("awake"); }
    void on_enable() override { record("on_enable"); }
    void start() override { record("start"); }
    void fixed_update() override { record("fixed_update"); }
    void update() override {
        record("update");
        if (on_update) on_update(*this);
    }
    void late_update() override { record("late_update"); }
    void on_disable() override { record("on_disable"); }
    void on_destroy() override { record("on_destroy"); }

    void ping() { record("ping"); }
    void add(int n) { total += n; }
    void scale(float f) { factor = f; }
    void name_it(std::string s) { text = std::move(s); }
    void at(Vec3 v) { point = v; }
    void hold(GameObject* o) { held = Ref<GameObject>(o); }
    void flag(bool b) { on = b; }
    // Answers by starting a routine: "name:ping" after that many seconds of game time.
    Routine ping_after(float delay);

    std::string label = "probe";
    int total = 0;
    float factor = 0.0f;
    std::string text;
    Vec3 point{0.0f};
    Ref<GameObject> held;
    bool on = false;
    std::function<void(Probe&)> on_update;
    // Runs after every recorded hook and "ping", with the hook's name ("awake", "start", ...).
    std::function<void(Probe&, std::string_view hook)> on_hook;

private:
    void record(const char* hook) {
        events().push_back(label + ":" + hook);
        if (on_hook) on_hook(*this, hook);
    }
};

}  // namespace bv::test
