// A sound emitter on an object: plays its clip (looping or once) and any number of one-shots over
// it, through the engine's AudioDevice service. Sounds run on real time, so they go on while the
// game is paused; disabling the source or deactivating its object stops them. Every sound started
// adds a "sound" trace line {source, clip, volume, pitch}, volume being what is heard (0 muted).
// Answers "play" and "stop" by name.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"
#include "engine/world/audio/audio_device.h"

namespace bv {

class AudioSource : public Component {
    BV_COMPONENT(AudioSource)

    Asset<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // 0.5 plays an octave lower and twice as long
    bool loop = false;
    bool mute = false;  // keeps playing, silently
    bool play_on_awake = true;

    // Plays `clip` from its start, replacing what play() started before; one-shots go on.
    void play();
    // Plays `sound` once over whatever is playing, at volume × volume_scale.
    void play_one_shot(const Asset<AudioClip>& sound, float volume_scale = 1.0f);
    // Stops the clip and every one-shot.
    void stop();
    // The clip or any one-shot is still sounding.
    [[nodiscard]] bool is_playing() const;

    // Setters that reach playing sounds at once; plain field writes reach them in the next update.
    void set_clip(Asset<AudioClip> sound);
    void set_volume(float value);
    void set_pitch(float value);
    void set_loop(bool value);
    void set_mute(bool value);

    void on_enable() override;
    void on_disable() override;
    void update() override;

private:
    friend AudioSource* play_clip_at_point(Engine& engine, const Asset<AudioClip>& sound, const Vec3& position,
                                           float volume);

    struct Sounding {
        VoiceId voice = 0;
        float scale = 1.0f;
    };

    [[nodiscard]] AudioDevice& device() const;
    [[nodiscard]] double now() const;
    [[nodiscard]] VoiceSettings settings_for(float scale) const;
    [[nodiscard]] bool main_playing() const;
    VoiceId start_voice(const Asset<AudioClip>& sound, float scale, bool looping);
    // Pushes changed fields to the playing voices and lets finished ones go.
    void refresh();

    Sounding main_;
    std::shared_ptr<const AudioClip> main_clip_;
    std::vector<Sounding> one_shots_;
    float applied_volume_ = 1.0f;
    float applied_pitch_ = 1.0f;
    bool applied_loop_ = false;
    bool applied_mute_ = false;
    Vec3 applied_position_{0.0f};
    bool spatial_ = false;
    bool destroy_when_done_ = false;
};

// Plays `sound` once from a temporary object at a world position; the object destroys itself when
// the sound is over. nullptr when there is no sound to play.
AudioSource* play_clip_at_point(Engine& engine, const Asset<AudioClip>& sound, const Vec3& position,
                                float volume = 1.0f);

}  // namespace bv
