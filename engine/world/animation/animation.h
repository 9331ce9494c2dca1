// Plays named keyframe clips on an object and its children: play, stop, cross-fade (weights move
// linearly to the new clip over the fade time while the others fade out and stop), per-clip speed.
// Runs on game time, so it stands still while the game is paused. A "once" clip stops at its end
// and holds its last pose. A clip's events are sent to this object as playback passes them, after
// the frame's poses are applied. Answers "play" (a clip name) and "stop" by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/animation/animation_clip.h"

namespace bv {

// One clip of an Animation and how it is playing.
struct AnimationClipState {
    std::string name;
    double time = 0.0;  // seconds played (not wrapped)
    float speed = 1.0f;
    float weight = 0.0f;
    bool playing = false;

    static void describe(Fields<AnimationClipState>& f);

    Asset<AnimationClip> clip;
    float fade_target = 0.0f;
    float fade_rate = 0.0f;  // weight per second
    bool fading = false;
    // Frames of the last play and fade commands; that frame's time does not count for them.
    std::int64_t played_frame = -1;
    std::int64_t faded_frame = -1;
    // Playing time up to which the clip's events have been sent; -1 before the first.
    double events_until = -1.0;
};

class Animation : public Component {
    BV_COMPONENT(Animation)

    Asset<AnimationClip> clip;  // the default clip
    std::vector<Asset<AnimationClip>> clips;
    bool play_automatically = true;  // the default clip plays when the object becomes active
    // Culling off-screen animation is a renderer matter; headless runs always animate.
    bool animate_off_screen = false;
    std::vector<AnimationClipState> states;  // filled from the clips on first use

    // Plays the default clip, or the named one, at full weight and stops every other clip. A clip
    // already playing goes on from where it is. False, with a warning, for an unknown name.
    bool play();
    bool play(std::string_view name);
    // Stops and rewinds one clip, or all.
    void stop(std::string_view name);
    void stop();
    bool cross_fade(std::string_view name, float fade_time = 0.3f);

    [[nodiscard]] bool is_playing(std::string_view name) const;
    [[nodiscard]] bool is_playing() const;
    // Seconds played over the clip's length: past 1 for a looping or holding clip; 1 once a
    // "once" clip has ended.
    [[nodiscard]] float normalized_time(std::string_view name) const;
    // The clip's length in seconds at speed 1; 0 for an unknown name.
    [[nodiscard]] float length(std::string_view name) const;
    [[nodiscard]] float weight(std::string_view name) const;
    [[nodiscard]] float speed(std::string_view name) const;
    void set_speed(std::string_view name, float speed);

    void on_enable() override;
    void update() override;

private:
    void play_by_name(std::string name);
    void sync_states();
    [[nodiscard]] AnimationClipState* find(std::string_view name, bool warn);
    [[nodiscard]] const AnimationClipState* find(std::string_view name) const;
    [[nodiscard]] std::string default_name() const;
    static void halt(AnimationClipState& s);
    void fade(AnimationClipState& s, float target, float fade_time);

    // Collects the clip's events passed since the last frame into due_events_.
    void collect_events(AnimationClipState& s);

    std::vector<PoseBlender::MissingTrack> reported_;
    PoseBlender blender_;                     // kept: its lists keep their room from frame to frame
    std::vector<AnimationClipState*> ended_;  // of update(), kept likewise
    std::vector<MessageId> due_events_;       // kept between frames so sending them allocates nothing
};

}  // namespace bv
