/*
 * Loads sound files into 16-bit mono or stereo clips and registers them with the content service.
 * A WAV whose header can be read directly becomes a clip that knows its rate, channels and length
 * and decodes its samples on first use; other files are decoded by libsndfile while loading.
 * Either way the samples come out through samples(), which turns a failed late decode into silence
 * of the expected length and one log line. The late decode runs under a once flag, so threads that
 * ask at the same time wait for a single decode.
 */
#include "engine/world/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/content/content.h"
#include "engine/core/codec.h"
#include "engine/core/log.h"
#include "engine/world/audio/sndfile_library.h"

namespace bv {
namespace {

// Longer sounds are music at most; a bigger file is a mistake we would rather report than load.
constexpr std::int64_t kMaxFrames = std::int64_t{48000} * 60 * 20;
// Where a WAV file's header must end for it to be read without libsndfile.
constexpr std::size_t kHeaderBytes = 4096;

// Going through unsigned char keeps bytes above 0x7f from being sign-extended. Bytes 44 AC (hex)
// give 0xAC44, which is 44100. The caller must make sure that both bytes exist.
[[nodiscard]] std::uint32_t le16(std::string_view b, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(b[at])} | std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 8;
}
[[nodiscard]] std::uint32_t le32(std::string_view b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

// libsndfile's handle and the table it came from.
class SoundFile {
public:
    // The destructor does not run when a constructor throws, which leaks nothing here: both throws
    // happen with no handle open. With no handle to ask, sf_strerror(nullptr) gives the reason for
    // the failed open.
    SoundFile(const std::filesystem::path& file, const std::string& shown) {
        std::string why;
        sf_ = sndfile_functions(&why);
        if (!sf_) throw ContentError("sound file " + shown + ": cannot decode it: " + why);
        handle_ = sf_->sf_open(file.string().c_str(), SFM_READ, &info_);
        if (!handle_) throw ContentError("sound file " + shown + ": " + sf_->sf_strerror(nullptr));
    }
    ~SoundFile() {
        if (handle_) sf_->sf_close(handle_);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    [[nodiscard]] const SF_INFO& info() const { return info_; }

    // Up to `frames` frames into `samples`; the number read, 0 or less on an error.
    [[nodiscard]] sf_count_t read(std::vector<std::int16_t>& samples, sf_count_t frames) {
        // One frame holds a sample for each channel, so 100 stereo frames need 200 values. Both
        // callers have checked the frame and channel counts before this multiplies them.
        const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(info_.channels);
        // Zeroes stay in place after a short read, so the tail is silence until the caller trims
        // or keeps it.
        samples.assign(count, 0);
        const int sub = info_.format & SF_FORMAT_SUBMASK;
        if (sub == SF_FORMAT_PCM_16 || sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8)
            return sf_->sf_readf_short(handle_, samples.data(), frames);  // exact
        // Float and lossy data may go past full scale, and libsndfile wraps such values round
        // when it converts to integers; clamping keeps a loud peak a peak, not a click.
        std::vector<float> decoded(count);
        const sf_count_t got = sf_->sf_readf_float(handle_, decoded.data(), frames);
        // Converts the whole buffer, unread zeroes included. The factor 32767 keeps full scale
        // within 16 bits: 1.5 is clamped to 1.0 and becomes 32767.
        for (std::size_t i = 0; i < count; ++i)
            samples[i] = static_cast<std::int16_t>(std::lrint(std::clamp(decoded[i], -1.0f, 1.0f) * 32767.0f));
        return got;
    }
    [[nodiscard]] std::string error() const { return sf_->sf_strerror(handle_); }

private:
    const SndfileFunctions* sf_ = nullptr;
    SF_INFO info_{};
    SNDFILE* handle_ = nullptr;
};

// Runs before any sample buffer is allocated, so a header that claims an absurd length is refused
// without asking for the memory.
void check_playable(const std::string& shown, std::int64_t frames, int channels) {
    if (frames <= 0) throw ContentError("sound file " + shown + " holds no samples");
    // The limit counts frames, not seconds: 57,600,000 frames are 20 minutes at 48 kHz but nearly
    // 22 at 44.1 kHz.
    if (frames > kMaxFrames) throw ContentError("sound file " + shown + " is too long to load");
    if (channels != 1 && channels != 2)
        throw ContentError("sound file " + shown + " has " + std::to_string(channels) +
                           " channels; only mono and stereo sounds play");
}

}  // namespace

// Takes samples already in memory. An empty list is accepted and gives a length of 0 frames,
// unlike in the constructor for late decoding.
AudioClip::AudioClip(std::string name, int sample_rate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sample_rate_(sample_rate), channels_(channels), samples_(std::move(samples)) {
    if (sample_rate_ <= 0) throw ContentError("clip '" + name_ + "': sample rate must be above 0");
    if (channels_ != 1 && channels_ != 2)
        throw ContentError("clip '" + name_ + "' has " + std::to_string(channels_) +
                           " channels; only mono and stereo sounds play");
    // Depends on the channel check above, which rules out a division by zero. Five samples in
    // stereo, for instance, are refused.
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
        throw ContentError("clip '" + name_ + "': samples do not fill whole frames");
    frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
    // Uses up the once flag with an empty call, so decode() does not try to open file_, which this
    // clip does not have.
    std::call_once(decoded_, [] {});
}

// Stores only what the header said. The file has to stay in place until the samples are first
// asked for.
AudioClip::AudioClip(std::string name, int sample_rate, int channels, std::int64_t frames, std::filesystem::path file)
    : name_(std::move(name)), sample_rate_(sample_rate), channels_(channels), frames_(frames), file_(std::move(file)) {
    if (sample_rate_ <= 0) throw ContentError("clip '" + name_ + "': sample rate must be above 0");
    if (channels_ != 1 && channels_ != 2)
        throw ContentError("clip '" + name_ + "' has " + std::to_string(channels_) +
                           " channels; only mono and stereo sounds play");
    if (frames_ <= 0 || frames_ > kMaxFrames) throw ContentError("clip '" + name_ + "': no length it can play");
}

void AudioClip::decode() const {
    // Errors are caught inside the call because an exception that leaves call_once does not set
    // the flag, and every later call would try the file again. The kept text lets later calls
    // throw the same error.
    std::call_once(decoded_, [this] {
        const std::string shown = shown_path(file_);
        try {
            SoundFile f(file_, shown);
            // Rate and channels were promised to users of the clip, so a mismatch is an error.
            // Length is not compared: a shorter file is padded with silence and a longer one is
            // cut at frames_.
            if (f.info().channels != channels_ || f.info().samplerate != sample_rate_)
                throw ContentError("sound file " + shown + " changed since it was loaded");
            const sf_count_t got = f.read(samples_, frames_);
            if (got <= 0) throw ContentError("sound file " + shown + ": " + f.error());
        } catch (const ContentError& e) {
            error_ = e.what();
        }
        // A clip keeps the length it was loaded with: what could not be read is silence.
        samples_.resize(static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_), 0);
    });
    if (!error_.empty()) throw ContentError(error_);
}

// Callers get a full-length buffer even after a failure. The mutex is shared by all clips and
// guards error_logged_; it is taken only when decoding failed, so working clips do not wait on it.
const std::vector<std::int16_t>& AudioClip::samples() const {
    try {
        decode();
    } catch (const ContentError& e) {
        static std::mutex logged_mutex;
        const std::lock_guard lock(logged_mutex);
        if (!error_logged_) log_error(std::string(e.what()) + "; clip '" + name_ + "' plays silently");
        error_logged_ = true;
    }
    return samples_;
}

std::vector<float> AudioClip::samples_as_float() const {
    const std::vector<std::int16_t>& in = samples();
    std::vector<float> out(in.size());
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(in[i]) / 32768.0f;
    return out;
}

// An empty result means "let libsndfile decide", not that the file is bad. `head` may be only the
// start of the file, so the data size is checked against `file_size` instead. In the plain layout
// "fmt " sits at 12 with 16 bytes, which puts "data" at 36 and the samples at 44.
std::optional<SoundHeader> read_wav_header(std::string_view head, std::uint64_t file_size) {
    if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") return std::nullopt;
    // Kept in 64 bits because a chunk size can come close to 4 GiB; adding it must not wrap round
    // and send the walk backwards.
    std::uint64_t at = 12;
    std::optional<SoundHeader> format;
    std::uint32_t block = 0;
    while (at + 8 <= head.size()) {
        const std::string_view id = head.substr(static_cast<std::size_t>(at), 4);
        const std::uint32_t size = le32(head, static_cast<std::size_t>(at) + 4);
        const std::uint64_t body = at + 8;
        if (id == "fmt ") {
            if (format || size < 16 || body + 16 > head.size()) return std::nullopt;
            const auto b = static_cast<std::size_t>(body);
            const std::uint32_t tag = le16(head, b), channels = le16(head, b + 2), rate = le32(head, b + 4);
            const std::uint32_t align = le16(head, b + 12), bits = le16(head, b + 14);
            const bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floats = tag == 3 && (bits == 32 || bits == 64);
            if (!(pcm || floats) || channels == 0 || rate == 0 || rate > 0x7fffffffu || align != channels * (bits / 8))
                return std::nullopt;
            // The checks above leave align equal to channels times bytes per sample, so it is at
            // least 1 and can serve as a divisor. More than two channels still pass here;
            // check_playable refuses them.
            format = SoundHeader{static_cast<int>(rate), static_cast<int>(channels), 0};
            block = align;
        } else if (id == "data") {
            // Sizes that do not fit the file are left to libsndfile, which has its own rules.
            if (!format || body > file_size || size == 0 || size > file_size - body || size % block != 0)
                return std::nullopt;
            // With 16-bit stereo a block is 4 bytes, so 176400 bytes make 44100 frames.
            format->frames = size / block;
            return format;
        }
        // RIFF chunks are padded to an even length: a chunk of 3 bytes moves on by 8 + 3 + 1 = 12.
        at = body + size + (size & 1u);
    }
    return std::nullopt;
}

std::shared_ptr<const AudioClip> load_audio_clip(const std::filesystem::path& file, std::string name) {
    const std::string shown = shown_path(file);
    std::error_code ec;
    // If the size cannot be read, the head stays empty and the file goes to libsndfile, whose
    // failed open then supplies the error.
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    std::string head;
    if (!ec && file.extension() == ".wav") {
        std::ifstream in(file, std::ios::binary);
        head.resize(kHeaderBytes);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // Cut to the bytes really read, so that a short file's header is not parsed together with
        // filler zeroes.
        head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    if (const std::optional<SoundHeader> h = read_wav_header(head, ec ? 0 : size)) {
        check_playable(shown, h->frames, h->channels);
        return std::make_shared<const AudioClip>(std::move(name), h->sample_rate, h->channels, h->frames, file);
    }
    // Other formats and encodings: libsndfile reads the header, and the samples with it.
    SoundFile f(file, shown);
    check_playable(shown, f.info().frames, f.info().channels);
    std::vector<std::int16_t> samples;
    const sf_count_t got = f.read(samples, f.info().frames);
    if (got <= 0) throw ContentError("sound file " + shown + ": " + f.error());
    // Fewer frames may arrive than the header promised. Here the clip shrinks to what was decoded,
    // while a late-decoded clip keeps its length and is padded.
    samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(f.info().channels));
    return std::make_shared<const AudioClip>(std::move(name), f.info().samplerate, f.info().channels,
                                             std::move(samples));
}

void register_audio_assets(Content& content) {
    content.register_asset_kind(AudioClip::kAssetKind,
                                [](Content& c, std::string_view name) -> std::shared_ptr<const void> {
                                    // The order sets the preference: where a name exists with
                                    // several extensions, .wav wins over .ogg, and .ogg over
                                    // .flac.
                                    for (const char* ext : {".wav", ".ogg", ".flac"}) {
                                        std::filesystem::path file = c.find_file("sounds/" + std::string(name) + ext);
                                        if (!file.empty()) return load_audio_clip(file, std::string(name));
                                    }
                                    throw ContentError("sounds/" + std::string(name) +
                                                       ".wav, .ogg or .flac: no such file under the content roots");
                                });
}

}  // namespace bv
