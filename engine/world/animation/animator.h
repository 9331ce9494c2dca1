// Runs an AnimatorController on an object: plays the current state's clip on game time and takes
// the first transition whose bool conditions hold (and whose exit time has come). Transitions
// from any state are tried before those of the current state; one transition a frame, taken at
// once (no blend). The controller's states make up a single layer, its base layer. Answers "play"
// (a state name) by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/animation/animation_clip.h"
#include "engine/world/animation/animator_controller.h"

namespace bv {

struct AnimatorBool {
    std::string name;
    bool value = false;

    static void describe(Fields<AnimatorBool>& f);
};

class Animator : public Component {
    BV_COMPONENT(Animator)

    Asset<AnimatorController> controller;
    // Where the machine is, for dumps; set by the machine.
    std::string state;
    double state_time = 0.0;  // clip seconds played in the state
    std::vector<AnimatorBool> parameters;

    // Unknown names are refused with one warning per name.
    void set_bool(std::string_view name, bool value);
    [[nodiscard]] bool get_bool(std::string_view name) const;

    // The current state of the base layer, and its played fraction (past 1 for a looping state).
    [[nodiscard]] const std::string& current_state() const;
    [[nodiscard]] bool is_in_state(std::string_view name) const { return current_state() == name; }
    [[nodiscard]] float normalized_time() const;
    // Jumps straight to a state, from its start. False, with a warning, for an unknown state.
    bool play(std::string_view state_name);

    void awake() override;
    void update() override;

private:
    void play_state(std::string name) { (void)play(name); }
    // Takes up a new controller: its parameters and its default state.
    void bind();
    // `this_frame`: entered by a command during this frame, which therefore plays no time in it.
    void enter(int index, bool this_frame);
    void apply_pose(const AnimatorStateInfo& s, double time);
    [[nodiscard]] bool conditions_hold(const AnimatorTransition& t) const;
    [[nodiscard]] bool exit_reached(const AnimatorTransition& t, double before, double now) const;
    void warn_once(const std::string& text);

    const AnimatorController* bound_ = nullptr;
    int current_ = -1;
    std::int64_t entered_frame_ = -1;
    std::vector<std::string> reported_;
    PoseBlender blender_;  // kept: its lists keep their room from frame to frame
};

}  // namespace bv
