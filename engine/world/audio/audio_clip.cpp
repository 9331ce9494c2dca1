#include "engine/world/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include <sndfile.h>

#include "engine/content/content.h"
#include "engine/core/codec.h"

namespace bv {
namespace {

// Longer sounds are music at most; a bigger file is a mistake we would rather report than load.
constexpr std::int64_t kMaxFrames = std::int64_t{48000} * 60 * 20;

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

AudioClip::AudioClip(std::string name, int sample_rate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sample_rate_(sample_rate), channels_(channels), samples_(std::move(samples)) {
    if (sample_rate_ <= 0) throw ContentError("clip '" + name_ + "': sample rate must be above 0");
    if (channels_ != 1 && channels_ != 2)
        throw ContentError("clip '" + name_ + "' has " + std::to_string(channels_) +
                           " channels; only mono and stereo sounds play");
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
        throw ContentError("clip '" + name_ + "': samples do not fill whole frames");
    frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
}

std::vector<float> AudioClip::samples_as_float() const {
    std::vector<float> out(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) out[i] = static_cast<float>(samples_[i]) / 32768.0f;
    return out;
}

std::shared_ptr<const AudioClip> load_audio_clip(const std::filesystem::path& file, std::string name) {
    const std::string shown = shown_path(file);
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> handle(sf_open(file.string().c_str(), SFM_READ, &info));
    if (!handle) throw ContentError("sound file " + shown + ": " + sf_strerror(nullptr));
    if (info.frames <= 0) throw ContentError("sound file " + shown + " holds no samples");
    if (info.frames > kMaxFrames) throw ContentError("sound file " + shown + " is too long to load");
    if (info.channels != 1 && info.channels != 2)
        throw ContentError("sound file " + shown + " has " + std::to_string(info.channels) +
                           " channels; only mono and stereo sounds play");

    const std::size_t count = static_cast<std::size_t>(info.frames) * info.channels;
    std::vector<std::int16_t> samples(count);
    const int sub = info.format & SF_FORMAT_SUBMASK;
    sf_count_t got = 0;
    if (sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8) {
        got = sf_readf_short(handle.get(), samples.data(), info.frames);  // exact
    } else {
        // Float and lossy data may go past full scale, and libsndfile wraps such values round
        // when it converts to integers; clamping keeps a loud peak a peak, not a click.
        std::vector<float> decoded(count);
        got = sf_readf_float(handle.get(), decoded.data(), info.frames);
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = static_cast<std::int16_t>(std::lrint(std::clamp(decoded[i], -1.0f, 1.0f) * 32767.0f));
    }
    if (got <= 0) throw ContentError("sound file " + shown + ": " + sf_strerror(handle.get()));
    samples.resize(static_cast<std::size_t>(got) * info.channels);
    return std::make_shared<const AudioClip>(std::move(name), info.samplerate, info.channels, std::move(samples));
}

void register_audio_assets(Content& content) {
    content.register_asset_kind(AudioClip::kAssetKind,
                                [](Content& c, std::string_view name) -> std::shared_ptr<const void> {
                                    for (const char* ext : {".wav", ".ogg", ".flac"}) {
                                        std::filesystem::path file = c.find_file("sounds/" + std::string(name) + ext);
                                        if (!file.empty()) return load_audio_clip(file, std::string(name));
                                    }
                                    throw ContentError("sounds/" + std::string(name) +
                                                       ".wav, .ogg or .flac: no such file under the content roots");
                                });
}

}  // namespace bv
