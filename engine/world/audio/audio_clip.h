// A sound: interleaved 16-bit samples with their rate and channel count. Content names clips
// "@clip:NAME"; the file is content/sounds/NAME.wav, .ogg or .flac. Loading reads the file's
// header only (its rate, channels and length, which is all a run without sound needs); the
// samples are decoded by libsndfile at their first use, once for every holder of the clip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

class AudioClip {
public:
    static constexpr const char* kAssetKind = "clip";

    // Throws ContentError for a rate or channel count that cannot play, or samples that do not
    // fill whole frames.
    AudioClip(std::string name, int sample_rate, int channels, std::vector<std::int16_t> samples);
    // Decoded from `file` at the first use of the samples; `frames` is the length its header gives.
    AudioClip(std::string name, int sample_rate, int channels, std::int64_t frames, std::filesystem::path file);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int sample_rate() const { return sample_rate_; }
    // 1 (mono, can be placed in the world) or 2 (stereo).
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] std::int64_t frames() const { return frames_; }
    // Seconds at pitch 1.
    [[nodiscard]] double length() const { return static_cast<double>(frames_) / sample_rate_; }
    // Interleaved by channel, frames() * channels() of them. Decodes them the first time; a file
    // that fails then (damaged past its header, libsndfile missing) is logged once and its clip
    // is silence of its length.
    [[nodiscard]] const std::vector<std::int16_t>& samples() const;
    // Decodes now; throws ContentError naming the file when its samples cannot be read
    // (`brenvale check` reads every clip this way).
    void decode() const;
    // The same samples scaled to -1..1, for code that mixes or measures.
    [[nodiscard]] std::vector<float> samples_as_float() const;

private:
    std::string name_;
    int sample_rate_;
    int channels_;
    std::int64_t frames_;
    std::filesystem::path file_;  // empty once decoded
    mutable std::once_flag decoded_;
    mutable std::string error_;  // why decoding failed
    mutable bool error_logged_ = false;
    mutable std::vector<std::int16_t> samples_;
};

// What a plain WAV file's header says (PCM or float samples, one data chunk), read without
// libsndfile. Nullopt for anything else, which libsndfile then reads: other formats, other WAV
// encodings, and headers that do not add up.
struct SoundHeader {
    int sample_rate = 0;
    int channels = 0;
    std::int64_t frames = 0;
};
[[nodiscard]] std::optional<SoundHeader> read_wav_header(std::string_view head, std::uint64_t file_size);

// Decodes a sound file of any format libsndfile reads. Throws ContentError naming the file when
// it is missing, unreadable, empty or has more than two channels.
[[nodiscard]] std::shared_ptr<const AudioClip> load_audio_clip(const std::filesystem::path& file, std::string name);

class Content;

// Teaches the content service the "clip" kind: "@clip:NAME" is sounds/NAME.wav, .ogg or .flac,
// the first found in that order.
void register_audio_assets(Content& content);

}  // namespace bv
