// A decoded sound: interleaved 16-bit samples with their rate and channel count. Content names
// clips "@clip:NAME"; the file is content/sounds/NAME.wav, .ogg or .flac, decoded by libsndfile
// once at load, so playing never touches the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bv {

class AudioClip {
public:
    static constexpr const char* kAssetKind = "clip";

    // Throws ContentError for a rate or channel count that cannot play, or samples that do not
    // fill whole frames.
    AudioClip(std::string name, int sample_rate, int channels, std::vector<std::int16_t> samples);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int sample_rate() const { return sample_rate_; }
    // 1 (mono, can be placed in the world) or 2 (stereo).
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] std::int64_t frames() const { return frames_; }
    // Seconds at pitch 1.
    [[nodiscard]] double length() const { return static_cast<double>(frames_) / sample_rate_; }
    // Interleaved by channel.
    [[nodiscard]] const std::vector<std::int16_t>& samples() const { return samples_; }
    // The same samples scaled to -1..1, for code that mixes or measures.
    [[nodiscard]] std::vector<float> samples_as_float() const;

private:
    std::string name_;
    int sample_rate_;
    int channels_;
    std::int64_t frames_;
    std::vector<std::int16_t> samples_;
};

// Decodes a sound file of any format libsndfile reads. Throws ContentError naming the file when
// it is missing, unreadable, empty or has more than two channels.
[[nodiscard]] std::shared_ptr<const AudioClip> load_audio_clip(const std::filesystem::path& file, std::string name);

class Content;

// Teaches the content service the "clip" kind: "@clip:NAME" is sounds/NAME.wav, .ogg or .flac,
// the first found in that order.
void register_audio_assets(Content& content);

}  // namespace bv
