// Components of the "harness" scene, which shows every kind of trace line within a few frames.
// HarnessDriver pings its target on a repeating delayed call, rolls a seeded die, and runs a
// routine that logs a line and writes the settings key in `setting_key`. HarnessCounter answers
// the operations harness input files send and its Button presses, and counts the input it sees.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace bv {

class HarnessDriver : public Component {
    BV_COMPONENT(HarnessDriver)

    void start() override;

    // One ping to the target and one roll of the die; repeats every `interval` seconds.
    void tick();

    Ref<GameObject> target;
    float interval = 0.1f;
    std::string setting_key = "harness_stage";
    int ticks = 0;
    int last_roll = 0;
    int stage = 0;

private:
    Routine sequence();
};

class HarnessCounter : public Component {
    BV_COMPONENT(HarnessCounter)

    void update() override;

    void ping() { ++pings; }
    void clicked() { ++clicks; }
    void add(int amount) { total += amount; }
    void set_scale(float value) { scale = value; }
    void set_text(std::string value) { text = std::move(value); }
    void move_to(Vec3 position);
    void hold(GameObject* object) { held = Ref<GameObject>(object); }
    void set_flag(bool value) { flag = value; }
    // Records the frame during which it was called, so input timing can be checked.
    void note_frame();

    int pings = 0;
    int clicks = 0;
    int total = 0;
    float scale = 1.0f;
    std::string text;
    Ref<GameObject> held;
    bool flag = false;
    std::vector<int> noted_frames;
    int touches_began = 0;
    int keys_pressed = 0;
    float scroll_total = 0.0f;
};

}  // namespace bv
