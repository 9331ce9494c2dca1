// A state machine for Animator: states that each play a clip, bool parameters, and transitions
// taken when their conditions hold (and, with an exit time, once the state has played that
// fraction). Content names controllers "@animator:NAME", read from content/animators/NAME.json
// (format at parse_animator_controller).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/world/animation/animation_clip.h"

namespace bv {

class Content;

struct AnimatorStateInfo {
    std::string name;
    Asset<AnimationClip> clip;
    float speed = 1.0f;
    bool loop = true;

    // Seconds of the state's clip (1 without a clip), the unit of its played fraction.
    [[nodiscard]] double length() const { return clip ? static_cast<double>(clip->length) : 1.0; }
};

struct AnimatorCondition {
    std::string parameter;
    bool equals = true;
};

struct AnimatorTransition {
    int from = -1;  // a state index, or -1 for any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exit_time;  // played fraction of the state
};

class AnimatorController {
public:
    static constexpr const char* kAssetKind = "animator";
    static constexpr int kAnyState = -1;

    std::string name;
    std::vector<std::pair<std::string, bool>> parameters;  // names and start values
    std::vector<AnimatorStateInfo> states;
    int default_state = 0;
    std::vector<AnimatorTransition> transitions;

    // -1 when there is no state of that name.
    [[nodiscard]] int state_index(std::string_view state) const;
};

// Finds a clip named in a controller; throws ContentError when there is none.
using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(const std::string& name)>;

// Reads a controller; throws ContentError naming the place of a bad value. The format:
//   {"parameters": {"open": false},
//    "default_state": "Closed",
//    "states": [{"name": "Closed", "clip": "@anim:door_closed"},
//               {"name": "Opening", "clip": "@anim:door_open", "speed": 1.0, "loop": false}],
//    "transitions": [{"from": "Closed", "to": "Opening", "when": {"open": true}},
//                    {"from": "any", "to": "Closed", "when": {"open": false}, "exit_time": 1.0}]}
// "default_state" defaults to the first state, "speed" to 1, "loop" to true. A state without a
// clip lasts one second for its played fraction. A transition needs "when" or "exit_time".
[[nodiscard]] std::shared_ptr<const AnimatorController> parse_animator_controller(const Json& j, std::string name,
                                                                                  const ClipLookup& find_clip);
[[nodiscard]] std::shared_ptr<const AnimatorController> load_animator_controller(const std::filesystem::path& file,
                                                                                 std::string name,
                                                                                 const ClipLookup& find_clip);

// Teaches the content service the "anim" kind (anims/NAME.json) and the "animator" kind
// (animators/NAME.json).
void register_animation_assets(Content& content);

}  // namespace bv
