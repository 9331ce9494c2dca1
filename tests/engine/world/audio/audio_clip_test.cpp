/*
 * Writes small sound files to a folder, loads them as clips and compares length, rate, channels
 * and samples with what was written. A WAV clip can load from its header alone and decode its
 * samples later, so damage past the header shows only at decode() or samples(). The header reader
 * is measured against libsndfile, and the content system against its order of file formats. Files
 * that cannot be used must raise a ContentError that names them.
 */
#include "engine/world/audio/audio_clip.h"

#include <fstream>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "sound_files.h"

namespace bv {
namespace {

using test::SoundFolder;
using test::tone;
using test::write_sound;

TEST(AudioClip, DecodesEveryFormatWithItsLengthRateAndChannels) {
    struct Case {
        const char* file;
        // A libsndfile container type combined with a sample encoding.
        int format;
        int rate;
        int channels;
        double seconds;
        double tolerance;  // lossy codecs may round the length by a few samples
    };
    const Case cases[] = {
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0, 1e-9},
        {"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 0.5, 1e-9},
        {"short.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1, 0.25, 0.005},
    };
    SoundFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::path file = folder.dir() / c.file;
        write_sound(file, c.rate, c.channels, tone(c.seconds, c.rate, c.channels, 441.0f), c.format);
        std::shared_ptr<const AudioClip> clip = load_audio_clip(file, "tone");
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->sample_rate(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_NEAR(clip->length(), c.seconds, c.tolerance);
        // The buffer holds the samples of all channels together: half a second of stereo at 44100
        // Hz is 22050 frames but 44100 samples.
        EXPECT_EQ(clip->samples().size(), static_cast<std::size_t>(clip->frames() * c.channels));
    }
}

TEST(AudioClip, KeepsSampleValuesAndClipsFloatDataOverFullScale) {
    SoundFolder folder;
    std::filesystem::path pcm = folder.dir() / "pcm.wav";
    write_sound(pcm, 8000, 1, {0.0f, 0.5f, -0.5f, 0.25f});
    std::shared_ptr<const AudioClip> clip = load_audio_clip(pcm, "pcm");
    std::vector<float> back = clip->samples_as_float();
    ASSERT_EQ(back.size(), 4u);
    // Samples are stored as 16-bit integers, so the values come back rounded, not exact.
    EXPECT_NEAR(back[1], 0.5f, 1e-3f);
    EXPECT_NEAR(back[2], -0.5f, 1e-3f);
    EXPECT_NEAR(back[3], 0.25f, 1e-3f);

    // Float files may go past full scale; wrapping round would turn a loud peak into a click.
    std::filesystem::path loud = folder.dir() / "loud.wav";
    write_sound(loud, 8000, 1, {1.5f, -2.0f, 0.5f}, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::shared_ptr<const AudioClip> peaks = load_audio_clip(loud, "loud");
    // Both peaks stop at the same distance from zero, so the negative limit is -32767 and not
    // -32768. The third value, 0.5 × 32767 = 16383.5, is not whole, hence the tolerance of 1.
    EXPECT_EQ(peaks->samples()[0], 32767);
    EXPECT_EQ(peaks->samples()[1], -32767);
    EXPECT_NEAR(peaks->samples()[2], 16384, 1);
}

TEST(AudioClip, RefusesFilesThatCannotPlayNamingTheFile) {
    SoundFolder folder;
    // A well-formed file with a header and no frames, unlike text.wav, which is no sound file at
    // all.
    write_sound(folder.dir() / "empty.wav", 8000, 1, {});
    write_sound(folder.dir() / "surround.wav", 8000, 3, tone(0.1, 8000, 3, 441.0f));
    std::ofstream(folder.dir() / "text.wav") << "not a sound";
    struct Case {
        const char* file;
        // Text the error must contain. Where it equals the file name, the case checks only that
        // the file is named.
        const char* reason;
    };
    const Case cases[] = {
        {"missing.wav", "missing.wav"},
        {"empty.wav", "holds no samples"},
        {"surround.wav", "3 channels"},
        {"text.wav", "text.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            (void)load_audio_clip(folder.dir() / c.file, "x");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
}

// The header read without libsndfile gives the length libsndfile gives, or leaves the file to it.
TEST(AudioClip, HeaderOfEveryWavEncodingGivesLibsndfilesLength) {
    struct Case {
        const char* file;
        int format;
        int channels;
    };
    // Widths run from 8 to 64 bits, in mono and stereo, with one compressed encoding and one
    // extended header.
    const Case cases[] = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1},       {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
        {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1},    {"pcm32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1},     {"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 2},
        {"extensible.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2}, {"adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1},
    };
    SoundFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path file = folder.dir() / c.file;
        write_sound(file, 11025, c.channels, tone(0.3, 11025, c.channels, 441.0f), c.format);
        // libsndfile expects a cleared info struct when it opens a file for reading.
        SF_INFO info{};
        SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        sf_close(f);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An empty result is allowed, since the reader may decline an encoding, but a result must
        // agree. The PCM check after the loop keeps a reader that declines everything from
        // passing.
        if (const std::optional<SoundHeader> h = read_wav_header(bytes, bytes.size())) {
            EXPECT_EQ(h->frames, info.frames);
            EXPECT_EQ(h->channels, info.channels);
            EXPECT_EQ(h->sample_rate, info.samplerate);
        }
        const std::shared_ptr<const AudioClip> clip = load_audio_clip(file, "x");
        // Compared with libsndfile's count and not with 0.3 × 11025 = 3307.5, which is not whole;
        // block codecs such as ADPCM may also pad the end to a full block.
        EXPECT_EQ(clip->frames(), info.frames);
        EXPECT_EQ(clip->samples().size(), static_cast<std::size_t>(info.frames * c.channels));
    }
    // Plain PCM, what the game ships, is read without libsndfile.
    const std::filesystem::path pcm = folder.dir() / "pcm16.wav";
    // The loop above left this file in the folder, so its case must stay in the table.
    std::ifstream in(pcm, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The file size is passed apart from the bytes, so a caller may hand over just the start of a
    // file.
    ASSERT_TRUE(read_wav_header(bytes, bytes.size()).has_value());
    // A data chunk claiming more than the file holds, or a cut header, is left to libsndfile.
    EXPECT_FALSE(read_wav_header(bytes, bytes.size() - 100).has_value());
    // In the plain layout the format fields end at byte 36 (12 + 8 + 16), so 30 bytes cut them
    // off.
    EXPECT_FALSE(read_wav_header(bytes.substr(0, 30), bytes.size()).has_value());
    // Both sizes claim 4294967295 bytes in a file of 1000. Added to an offset in 32 bits, such a
    // size would wrap round to a small number and seem to fit.
    EXPECT_FALSE(read_wav_header("RIFF\xff\xff\xff\xffWAVEdata\xff\xff\xff\xff", 1000).has_value());
}

// A file whose header reads but whose samples do not loads (its length is known), fails
// `decode()` naming the file, and plays as silence of its length with one log line.
TEST(AudioClip, SamplesDamagedPastTheHeaderAreReportedAtDecodeAndPlaySilently) {
    SoundFolder folder;
    const std::filesystem::path file = folder.dir() / "broken.wav";
    write_sound(file, 8000, 1, tone(0.5, 8000, 1, 441.0f));
    std::shared_ptr<const AudioClip> clip = load_audio_clip(file, "broken");
    // Known from the header: 4000 frames at 8000 Hz.
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    // Replaced after loading by a file libsndfile refuses.
    std::ofstream(file, std::ios::trunc) << "no longer a sound";
    try {
        clip->decode();
        ADD_FAILURE() << "decoded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.wav"), std::string::npos) << e.what();
    }
    LogCapture log;
    // samples() does not throw as decode() does. It gives 0.5 × 8000 = 4000 zeros, so the clip
    // keeps the length it reported when loaded.
    EXPECT_EQ(clip->samples(), std::vector<std::int16_t>(4000, 0));
    // Asked a second time so that the count below shows the line is not logged per call.
    EXPECT_EQ(clip->samples().size(), 4000u);
    EXPECT_EQ(log.count("clip 'broken' plays silently"), 1);
    // The silence handed out by samples() must not pass for a successful decode.
    EXPECT_THROW(clip->decode(), ContentError) << "the failure stays";
}

TEST(AudioClip, RefusesChannelCountsAndRatesThatCannotPlay) {
    // A rate of 0 would leave the length without a meaning, as it is frames divided by rate.
    EXPECT_THROW(AudioClip("x", 0, 1, {0, 0}), ContentError);
    EXPECT_THROW(AudioClip("x", 8000, 3, {0, 0, 0}), ContentError);
    // Three samples do not divide into whole stereo frames.
    EXPECT_THROW(AudioClip("x", 8000, 2, {0, 0, 0}), ContentError);
    // Four samples in two channels are 2 frames, and at 4 frames per second they last 0.5 s.
    EXPECT_DOUBLE_EQ(AudioClip("x", 4, 2, {0, 0, 0, 0}).length(), 0.5);
}

TEST(AudioClip, ContentFindsClipsByNameInFormatOrder) {
    SoundFolder folder;
    std::filesystem::path sounds = folder.dir() / "sounds";
    std::filesystem::create_directories(sounds);
    // Two files share a base name but differ in length, so the length tells which one was loaded.
    write_sound(sounds / "both.ogg", 8000, 1, tone(0.5, 8000, 1, 441.0f), SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    write_sound(sounds / "both.wav", 8000, 1, tone(0.25, 8000, 1, 441.0f));
    write_sound(sounds / "lossless.flac", 8000, 2, tone(0.1, 8000, 2, 441.0f), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    Content content;
    content.add_root(folder.dir());
    register_audio_assets(content);

    // load_asset() returns an untyped pointer and the static cast is not checked at run time; it
    // holds because the "clip" kind yields an AudioClip.
    auto both = std::static_pointer_cast<const AudioClip>(content.load_asset("clip", "both"));
    EXPECT_EQ(both->name(), "both");
    EXPECT_DOUBLE_EQ(both->length(), 0.25);  // the wav, not the ogg
    auto lossless = std::static_pointer_cast<const AudioClip>(content.load_asset("clip", "lossless"));
    EXPECT_EQ(lossless->channels(), 2);
    try {
        (void)content.load_asset("clip", "nothing");
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        // The message lists the extensions in the order they are tried.
        EXPECT_NE(std::string(e.what()).find("sounds/nothing.wav, .ogg or .flac"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace bv
