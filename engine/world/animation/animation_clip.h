// A keyframed animation: position, rotation (Euler degrees) and scale keys for the animated
// object itself or for descendants by path, blended linearly between keys. Content names clips
// "@anim:NAME", read from content/anims/NAME.json (format at parse_animation_clip).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/message.h"
#include "engine/core/types.h"

namespace bv {

class GameObject;

// What a clip does after its length: stops (once), starts over (loop) or holds its last pose
// while still counting as playing (clamp).
enum class WrapMode { once, loop, clamp };

struct Vec3Key {
    float time = 0.0f;
    Vec3 value{0.0f};
};

struct TransformTrack {
    std::string path;  // "" for the animated object, "A/B" for a descendant
    std::vector<Vec3Key> position;
    std::vector<Vec3Key> rotation;  // Euler degrees: interpolated per angle, so 0 to 720 spins twice
    std::vector<Vec3Key> scale;
};

// A named message the clip sends to its animated object when playback passes `time`.
struct ClipEvent {
    float time = 0.0f;
    MessageId message;
};

class AnimationClip {
public:
    static constexpr const char* kAssetKind = "anim";

    std::string name;
    float length = 1.0f;  // seconds at speed 1
    WrapMode wrap = WrapMode::once;
    std::vector<TransformTrack> tracks;
    std::vector<ClipEvent> events;  // in time order

    // Clip time of `time` seconds of playing: wrapped for a looping clip, else held in 0..length.
    [[nodiscard]] double local_time(double time, bool looping) const;
};

// The value of keys at `time`: linear between neighbours, the end values outside them.
[[nodiscard]] Vec3 sample_keys(const std::vector<Vec3Key>& keys, float time);

// Reads a clip; throws ContentError naming the place of a bad value. The format:
//   {"name": "door_open", "length": 1.0, "wrap": "once" | "loop" | "clamp",
//    "tracks": [{"path": "Door/Hinge", "rotation": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 90, 0]}]}]}
// "name" (optional) is the clip's name as players know it, so that several files can hold takes of
// one clip name; it defaults to the file's name. "path" "" (the default) is the animated object; "length" defaults to the last key's time;
// "wrap" to "once". Keys are in time order; a track may have any of position, rotation, scale.
// "events" (optional): [{"t": 0.0, "message": "alarm_enemies"}], times from 0 to the length, in
// order; each sends its message to the animated object when playback reaches its time.
[[nodiscard]] std::shared_ptr<const AnimationClip> parse_animation_clip(const Json& j, std::string name);
[[nodiscard]] std::shared_ptr<const AnimationClip> load_animation_clip(const std::filesystem::path& file,
                                                                       std::string name);

// Blends weighted clip poses onto an object's hierarchy. Where several clips move the same
// property their values are averaged by weight, so a fading clip hands over smoothly, and a
// property only one clip moves follows that clip fully.
class PoseBlender {
public:
    PoseBlender() = default;
    explicit PoseBlender(GameObject& root) : root_(&root) {}

    // Starts a new blend onto root, keeping the lists' room (a blender kept by its component
    // blends frame after frame without allocating).
    void begin(GameObject& root) {
        root_ = &root;
        targets_.clear();
        missing_.clear();
    }

    void add(const AnimationClip& clip, double clip_time, float weight);
    // Writes the blended local transforms.
    void apply();
    struct MissingTrack {
        std::string clip;
        std::string path;
        bool operator==(const MissingTrack&) const = default;
    };
    // Tracks of the clips added whose path names no descendant.
    [[nodiscard]] const std::vector<MissingTrack>& missing() const { return missing_; }

private:
    struct Target {
        GameObject* object = nullptr;
        Vec3 position{0.0f};
        float position_weight = 0.0f;
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float rotation_weight = 0.0f;
        Vec3 scale{0.0f};
        float scale_weight = 0.0f;
    };
    [[nodiscard]] Target& target(GameObject& object);

    GameObject* root_ = nullptr;
    std::vector<Target> targets_;
    std::vector<MissingTrack> missing_;
};

}  // namespace bv
