/*
 * Tests the OpenAL audio device at three levels. Tests on a real output watch only the playing
 * state and skip where the machine or process cannot provide it. Tests on a loopback device hand
 * it to the engine's services, then let Listener alternate one engine step with one rendered
 * stretch, so that loudness and sign changes can be measured from memory. The rest check when the
 * null device stands in for OpenAL and which files or settings count as a sound output.
 */
#include "engine/world/audio/openal_device.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/audio/audio_source.h"
#include "sound_files.h"

namespace bv {
namespace {

using test::run_until;
using test::SoundFolder;
using test::tone_clip;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRate = 44100;
// 44100 divides evenly by 60, so the samples mixed never drift from the engine's clock. With a
// rate that leaves a remainder, the time windows given to rms and zero_crossings would slide away
// from the events they measure.
constexpr int kFramesPerStep = 735;  // kRate / 60

// Listens to a loopback device: each engine step mixes the matching stretch of real time.
struct Listener {
    Engine& engine;
    OpenAlDevice& device;
    std::vector<float> left;  // the left channel of everything mixed so far

    // The target is an absolute engine time, so a later call continues where the last one stopped.
    // The half frame of slack keeps rounding in the clock from adding or dropping a step: 0.5 s is
    // 30 steps.
    void run_until(double seconds) {
        while (engine.unscaled_time() + kFrame * 0.5 < seconds) {
            engine.step(kFrame);
            std::vector<float> mix = device.render(kFramesPerStep);
            // The mix is interleaved stereo, so a stride of two keeps the left channel, and
            // left[i] is the sample at time i / kRate as long as the Listener starts with the
            // engine at time zero.
            for (std::size_t i = 0; i < mix.size(); i += 2) left.push_back(mix[i]);
        }
    }
    // Root mean square of the left channel between two real times.
    [[nodiscard]] double rms(double from, double to) const {
        // The window is clamped to what has been mixed, and an empty one gives 0.0, which looks
        // like silence. Run the listener past the end of a window before testing it for quiet.
        auto a = static_cast<std::size_t>(from * kRate);
        auto b = std::min(left.size(), static_cast<std::size_t>(to * kRate));
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(left[i]) * left[i];
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    }
    // A sine changes sign twice per period, so the count over one second is twice its frequency. A
    // sample of exactly zero counts as positive.
    [[nodiscard]] int zero_crossings(double from, double to) const {
        auto a = static_cast<std::size_t>(from * kRate);
        auto b = std::min(left.size(), static_cast<std::size_t>(to * kRate));
        int n = 0;
        for (std::size_t i = a + 1; i < b; ++i)
            if ((left[i - 1] < 0.0f) != (left[i] < 0.0f)) ++n;
        return n;
    }
};

// Records a failure, not a skip, and returns null. The failure does not stop the test, so each
// caller must check the pointer and return.
std::unique_ptr<OpenAlDevice> loopback_or_skip() {
    std::string why;
    std::unique_ptr<OpenAlDevice> device = OpenAlDevice::open_loopback(kRate, &why);
    if (!device) ADD_FAILURE() << why;  // loopback needs no sound card: it must open
    return device;
}

TEST(OpenAlDevice, DefaultOutputPlaysForTheLengthGivenByPitchOnRealTime) {
    std::unique_ptr<OpenAlDevice> opened = OpenAlDevice::open();
    if (!opened) GTEST_SKIP() << "no OpenAL output device here";
    SoundFolder folder;
    Engine engine;
    // The reference is taken before the pointer is moved into the engine's services, because
    // opened is null afterwards and the test still needs the device's own methods.
    OpenAlDevice& device = *opened;
    engine.services().set<AudioDevice>(std::move(opened));
    AudioSource& s = engine.create_object("Speaker").add_component<AudioSource>();
    s.clip = tone_clip(folder, "second", 1.0);
    // At half pitch the 1 s clip lasts 1.0 / 0.5 = 2 s, so the checks at 1.9 and 2.1 sit just
    // either side of its end.
    s.pitch = 0.5f;
    s.play();
    run_until(engine, 1.9);
    EXPECT_TRUE(s.is_playing());
    EXPECT_EQ(device.playing_outputs(), 1);
    run_until(engine, 2.1);
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(device.playing_outputs(), 0);
}

TEST(OpenAlDevice, NoOutputFallsBackToTheNullDeviceWithOneLogLine) {
    // OpenAL Soft reads its driver list once per process; a process that opened a device before
    // cannot be made to fail here.
    const char* before = std::getenv("ALSOFT_DRIVERS");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    std::string saved = before ? before : "";
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    LogCapture log;
    std::unique_ptr<AudioDevice> device = open_audio_device();
    // Put back before any check can leave the test, so later tests in the process see the caller's
    // setting, including the case where it was not set at all.
    if (before)
        setenv("ALSOFT_DRIVERS", saved.c_str(), 1);
    else
        unsetenv("ALSOFT_DRIVERS");
    if (device->name() != "null") GTEST_SKIP() << "OpenAL was set up earlier in this process";
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("sounds play silently on the null device"));
}

TEST(OpenAlDevice, ItsOwnSilentOutputIsPlayedOnTheNullDeviceInstead) {
    // ALSOFT_DRIVERS=null opens OpenAL Soft's null backend; a run then gets the game's null
    // device, which keeps the same playing state without a mixing context.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // The variable has to be set before the test program starts; setting it here could come too
    // late once another test has opened a device.
    if (!drivers || std::string(drivers) != "null") GTEST_SKIP() << "needs ALSOFT_DRIVERS=null";
    std::unique_ptr<OpenAlDevice> plain = OpenAlDevice::open();
    ASSERT_TRUE(plain);  // asked for plainly, it opens
    plain.reset();

    std::string why;
    // The second argument makes the open refuse a silent backend, where the plain open above
    // accepted the same one.
    EXPECT_FALSE(OpenAlDevice::open(&why, true));
    EXPECT_EQ(why, "OpenAL Soft has only its silent output");

    LogCapture log;
    std::unique_ptr<AudioDevice> device = open_audio_device();
    EXPECT_EQ(device->name(), "null");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::info);
    EXPECT_TRUE(log.contains("sounds play silently on the null device"));

    // A sound on it still plays for its length.
    SoundFolder folder;
    Engine engine;
    engine.services().set<AudioDevice>(std::move(device));
    AudioSource& s = engine.create_object("Speaker").add_component<AudioSource>();
    s.clip = tone_clip(folder, "second", 1.0);
    s.play();
    run_until(engine, 0.9);
    EXPECT_TRUE(s.is_playing());
    run_until(engine, 1.1);
    EXPECT_FALSE(s.is_playing());
}

TEST(OpenAlDevice, OutputIsLookedForOnlyWhereOneCanBe) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart, and the removal below clears what an earlier
    // process with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("bv_audio_outputs_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path run = root / "run", snd = root / "snd";
    fs::create_directories(run);
    fs::create_directories(snd);
    // Makes the parent folder too, since a socket such as pulse/native lies one level down. A
    // plain empty file stands in for a socket or device node, so the lookup must go by path and
    // not by file type.
    const auto touch = [](const fs::path& f) {
        fs::create_directories(f.parent_path());
        std::ofstream(f) << "";
    };
    struct Case {
        const char* what;
        std::string drivers, server;
        std::vector<fs::path> files;
        bool present;
    };
    const Case cases[] = {
        {"nothing at all", "", "", {}, false},
        {"drivers chosen by the user", "null", "", {}, true},
        {"a named sound server", "", "tcp:localhost", {}, true},
        {"a PulseAudio socket", "", "", {run / "pulse" / "native"}, true},
        {"a PipeWire socket", "", "", {run / "pipewire-0"}, true},
        {"an ALSA playback device", "", "", {snd / "pcmC0D0p"}, true},
        {"ALSA capture and control only", "", "", {snd / "pcmC0D0c", snd / "controlC0"}, false},
        {"a runtime folder without a server", "", "", {run / "bus"}, false},
    };
    for (const Case& c : cases) {
        // Each row starts from empty folders. Otherwise the pcmC0D0p file of the playback row
        // would still be there in the capture row and turn its answer to true.
        fs::remove_all(run);
        fs::remove_all(snd);
        fs::create_directories(run);
        fs::create_directories(snd);
        for (const fs::path& f : c.files) touch(f);
        EXPECT_EQ(audio_output_present(c.drivers, c.server, run.string(), snd), c.present) << c.what;
    }
    // No runtime folder and no /dev/snd at all.
    EXPECT_FALSE(audio_output_present("", "", "", root / "missing"));
    // No runtime folder: PulseAudio's socket behind the "-runtime" link of its config folder.
    const fs::path config = root / "config";
    // The config folder now exists but holds no link, which must not be enough.
    touch(config / "0123abcd-cookie");
    EXPECT_FALSE(audio_output_present("", "", "", root / "missing", config));
    touch(root / "tmp-pulse" / "native");
    // The link leads to a folder holding the file named native, so the lookup has to match the
    // link's ending and then look through it.
    fs::create_directory_symlink(root / "tmp-pulse", config / "0123abcd-runtime");
    EXPECT_TRUE(audio_output_present("", "", "", root / "missing", config));
    // A runtime folder, when there is one, is where the socket must be.
    EXPECT_FALSE(audio_output_present("", "", run.string(), root / "missing", config));
    fs::remove_all(root);
}

TEST(OpenAlDevice, LoopbackMixFollowsPitchAndEndsWithTheVoice) {
    std::unique_ptr<OpenAlDevice> opened = loopback_or_skip();
    if (!opened) return;
    SoundFolder folder;
    Engine engine;
    OpenAlDevice& device = *opened;
    engine.services().set<AudioDevice>(std::move(opened));
    AudioSource& s = engine.create_object("Speaker").add_component<AudioSource>();
    s.clip = tone_clip(folder, "second", 1.0, kRate, 441.0f);
    s.pitch = 0.5f;
    s.play();
    // Created before the first step, so that its first sample is time zero.
    Listener ear{engine, device, {}};
    ear.run_until(2.3);
    // 441 Hz at half speed is 220.5 Hz: 441 sign changes a second.
    EXPECT_NEAR(ear.zero_crossings(0.1, 1.1), 441, 4);
    // The clip ends at 2 s, between the two windows. A sine of amplitude 0.5 has an rms of about
    // 0.35, so the 0.1 bound leaves room for gain applied in the mix.
    EXPECT_GT(ear.rms(1.8, 1.95), 0.1);
    EXPECT_LT(ear.rms(2.1, 2.3), 1e-6);
    EXPECT_FALSE(s.is_playing());
}

TEST(OpenAlDevice, LoopbackMixFollowsVolumeAndMute) {
    std::unique_ptr<OpenAlDevice> opened = loopback_or_skip();
    if (!opened) return;
    SoundFolder folder;
    Engine engine;
    OpenAlDevice& device = *opened;
    engine.services().set<AudioDevice>(std::move(opened));
    AudioSource& s = engine.create_object("Speaker").add_component<AudioSource>();
    s.clip = tone_clip(folder, "hum", 1.0, kRate, 441.0f);
    // Looping carries the 1 s clip through all 3 s of measuring. The tone has 441 whole periods,
    // so the seam adds no jump.
    s.loop = true;
    s.play();
    Listener ear{engine, device, {}};
    ear.run_until(1.0);
    s.set_volume(0.5f);
    ear.run_until(2.0);
    s.set_mute(true);
    ear.run_until(3.0);
    EXPECT_TRUE(s.is_playing());

    // Gain changes glide over a few milliseconds; measure after they settle.
    double full = ear.rms(0.5, 1.0);
    EXPECT_GT(full, 0.1);
    // Comparing with the full-volume window cancels any fixed gain of the mix, leaving only the
    // volume of 0.5.
    EXPECT_NEAR(ear.rms(1.5, 2.0) / full, 0.5, 0.02);
    EXPECT_LT(ear.rms(2.5, 3.0), 1e-6);
}

TEST(OpenAlDevice, LoopbackMixesOneShotsOverTheClip) {
    std::unique_ptr<OpenAlDevice> opened = loopback_or_skip();
    if (!opened) return;
    SoundFolder folder;
    Engine engine;
    OpenAlDevice& device = *opened;
    engine.services().set<AudioDevice>(std::move(opened));
    AudioSource& s = engine.create_object("Speaker").add_component<AudioSource>();
    Asset<AudioClip> hum = tone_clip(folder, "hum", 1.0, kRate, 440.0f);
    s.play_one_shot(hum);
    Listener ear{engine, device, {}};
    ear.run_until(0.5);
    s.play_one_shot(hum);  // in phase: half a second holds 220 whole periods of 440 Hz
    ear.run_until(1.3);
    // The first shot ended at 1.0 and the second runs from 0.5 to 1.5, so one output is left at
    // 1.3 and none at 1.6.
    EXPECT_EQ(device.playing_outputs(), 1);
    ear.run_until(1.6);
    EXPECT_EQ(device.playing_outputs(), 0);

    double one = ear.rms(0.2, 0.45);
    // Two equal tones in phase double the amplitude, and so the rms. At 441 Hz half a second would
    // hold 220.5 periods, and the second shot would cancel the first instead.
    EXPECT_NEAR(ear.rms(0.6, 0.95) / one, 2.0, 0.05);
    EXPECT_NEAR(ear.rms(1.1, 1.45) / one, 1.0, 0.05);
}

}  // namespace
}  // namespace bv
