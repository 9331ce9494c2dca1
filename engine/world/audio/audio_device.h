// Where sounds go: a service that plays clips as voices. Whether a voice is still playing is
// worked out here from the engine's real clock and the voice's pitch, the same on every device,
// so headless runs and windowed runs agree frame for frame. Devices differ only in output: the
// null device (the default, for tests and headless runs) is silent, OpenAL Soft makes sound.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "engine/core/types.h"
#include "engine/world/audio/audio_clip.h"

namespace bv {

using VoiceId = std::uint32_t;  // 0 is no voice

struct VoiceSettings {
    float gain = 1.0f;   // what is heard, 0..1: 0 when muted
    float pitch = 1.0f;  // playback rate; 0 holds the voice where it is
    bool loop = false;
    bool spatial = false;  // heard from `position` rather than inside the listener's head
    Vec3 position{0.0f};
};

struct ListenerPose {
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};

    bool operator==(const ListenerPose&) const = default;
};

class AudioDevice {
public:
    // The null device: keeps every voice's playing state, makes no sound.
    [[nodiscard]] static std::unique_ptr<AudioDevice> make_default();

    virtual ~AudioDevice() = default;
    [[nodiscard]] virtual std::string_view name() const = 0;

    // `now` is always the engine's unscaled time: sounds go on while the game is paused.
    [[nodiscard]] VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, double now);
    // New settings from `now` on; the time before is accounted at the old pitch.
    void change(VoiceId voice, const VoiceSettings& settings, double now);
    void stop(VoiceId voice);
    void stop_all();

    // A looping voice plays until stopped; another one until its clip has run out at its pitch.
    [[nodiscard]] bool is_playing(VoiceId voice, double now) const;
    // Voices started and not yet stopped, including ones that ran out but were not collected.
    [[nodiscard]] std::size_t voice_count() const { return voices_.size(); }
    // Stops every voice that has run out, so their output resources go back.
    void collect(double now);

    // Where spatial voices are heard from: a position and the way the listener faces (unit
    // forward and up). Until set, the listener stands at the origin facing +z.
    void set_listener(const ListenerPose& pose);
    [[nodiscard]] const ListenerPose& listener() const { return listener_; }

protected:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double position = 0.0;  // clip seconds played up to `clock`
        double clock = 0.0;     // real time of the last change
    };

    // Output hooks of a device that makes sound.
    virtual void output_start(VoiceId id, const Voice& voice) {}
    virtual void output_change(VoiceId id, const Voice& voice) {}
    virtual void output_stop(VoiceId id) {}
    virtual void output_listener(const ListenerPose& pose) {}

    [[nodiscard]] const std::map<VoiceId, Voice>& voices() const { return voices_; }

private:
    [[nodiscard]] static double played(const Voice& voice, double now);

    std::map<VoiceId, Voice> voices_;
    VoiceId next_id_ = 1;
    ListenerPose listener_;
};

// The headless device.
class NullAudioDevice final : public AudioDevice {
public:
    [[nodiscard]] std::string_view name() const override { return "null"; }
};

}  // namespace bv
