// The audio device that makes sound, on OpenAL Soft: one OpenAL buffer per clip, one source per
// voice. Playing state still comes from the engine's clock (see AudioDevice); OpenAL only mixes.
// open_audio_device() is what a run uses: the default output, or the null device with one log
// line where there is no sound card or OpenAL has only its silent output.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/audio/audio_device.h"

namespace bv {

class OpenAlDevice final : public AudioDevice {
public:
    // The system's default output; nullptr, with the reason in `error`, when none opens. With
    // `refuse_silent_output`, OpenAL Soft's own silent output (its null backend, "No Output" by
    // its full name) counts as none: it would cost a mixing context of some 8 MB for nothing heard.
    [[nodiscard]] static std::unique_ptr<OpenAlDevice> open(std::string* error = nullptr,
                                                            bool refuse_silent_output = false);
    // A device that mixes only when render() asks, as interleaved stereo floats at `sample_rate`.
    // It needs no sound card: tests listen to the real mix with it.
    [[nodiscard]] static std::unique_ptr<OpenAlDevice> open_loopback(int sample_rate = 44100,
                                                                     std::string* error = nullptr);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    [[nodiscard]] std::string_view name() const override { return name_; }
    [[nodiscard]] bool is_loopback() const;
    // Loopback only: the next `frames` frames of the mix, left and right interleaved.
    [[nodiscard]] std::vector<float> render(int frames);
    // OpenAL sources in OpenAL's own playing state.
    [[nodiscard]] int playing_outputs() const;

private:
    struct Impl;
    explicit OpenAlDevice(std::unique_ptr<Impl> impl);

    void output_start(VoiceId id, const Voice& voice) override;
    void output_change(VoiceId id, const Voice& voice) override;
    void output_stop(VoiceId id) override;
    void output_listener(const ListenerPose& pose) override;

    std::unique_ptr<Impl> impl_;
    std::string name_;
};

// Whether an output can be there at all, judged without opening one: OpenAL Soft's backends
// print their failures to standard error (ALSA's "cannot find card", the sound server's
// "XDG_RUNTIME_DIR is invalid"), so a machine with neither a sound server nor a sound card is
// told apart first. `alsoft_drivers` chosen by the user always counts; so does PULSE_SERVER, a
// PulseAudio or PipeWire socket in the runtime folder, or a playback device under `dev_snd`.
// Without a runtime folder PulseAudio keeps its socket in a folder it links from its config
// folder (`pulse_config`, ~/.config/pulse) as "<machine id>-runtime"; that counts as well.
[[nodiscard]] bool audio_output_present(const std::string& alsoft_drivers, const std::string& pulse_server,
                                        const std::string& runtime_dir, const std::filesystem::path& dev_snd,
                                        const std::filesystem::path& pulse_config = {});

// The default output through OpenAL Soft, or the null device (with one log line) when there is
// no output, it cannot open, or it is OpenAL Soft's silent output.
[[nodiscard]] std::unique_ptr<AudioDevice> open_audio_device();

}  // namespace bv
