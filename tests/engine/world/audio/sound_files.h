// Helpers of the audio tests: tiny tone files written with libsndfile into a folder of the test's
// own, and a clock that steps an engine to a real time.
#pragma once

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "engine/core/codec.h"
#include "engine/core/engine.h"
#include "engine/world/audio/audio_clip.h"

namespace bv::test {

// A folder removed with the fixture; named after the process so parallel test runs never meet.
class SoundFolder {
public:
    SoundFolder() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info ? std::string(info->test_suite_name()) + "_" + info->name() : "audio";
        for (char& c : test)
            if (c == '/') c = '_';
        dir_ = std::filesystem::temp_directory_path() / ("bv_sounds_" + std::to_string(::getpid()) + "_" + test);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~SoundFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// Writes `frames` frames of `samples` (interleaved, -1..1) to a file of libsndfile `format`.
inline void write_sound(const std::filesystem::path& file, int rate, int channels, const std::vector<float>& samples,
                        int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    EXPECT_EQ(sf_writef_float(f, samples.data(), frames), frames);
    sf_close(f);
}

// A sine tone, the same on every channel.
inline std::vector<float> tone(double seconds, int rate, int channels, float hz, float amplitude = 0.5f) {
    auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<float> out(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
    return out;
}

// A decoded clip of a tone, as content would hold it.
inline Asset<AudioClip> tone_clip(const SoundFolder& folder, const std::string& name, double seconds, int rate = 8000,
                                  float hz = 441.0f) {
    std::filesystem::path file = folder.dir() / (name + ".wav");
    write_sound(file, rate, 1, tone(seconds, rate, 1, hz));
    return Asset<AudioClip>{load_audio_clip(file, name), name};
}

// Steps the engine in frames of `frame` real seconds until its real clock reaches `seconds`.
inline void run_until(Engine& engine, double seconds, double frame = 1.0 / 60.0) {
    while (engine.unscaled_time() + frame * 0.5 < seconds) engine.step(frame);
}

}  // namespace bv::test
