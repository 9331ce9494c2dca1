// The windowed game and the shot command: the real `brenvale` executable with SDL's offscreen and
// dummy video drivers (no display needed), and the pause the window's focus loss presses.
#include "app/play.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/level/InGameGUI.h"
#include "render/png_io.h"
#include "support/child_run.h"
#include "support/scratch_dir.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

using test::ChildRun;

// The tests here start the real executable as a child process and judge it by exit status, printed
// text and the files it leaves; the last three call the icon, percentile and pause code directly.
// WindowedRun supplies the scratch folder and the environment for a child. Runs within one test
// share the data folder, so a later run finds what an earlier one stored, and their order matters.
// Status 0 is success, 2 a refused argument or scene, 3 a missing display or a picture that cannot
// be made.
class WindowedRun : public test::ScratchDirTest {
protected:
    WindowedRun() : ScratchDirTest("bv_play_") {}

    // brenvale with the arguments, with SDL_VIDEODRIVER set as given.
    [[nodiscard]] ChildRun brenvale(const std::vector<std::string>& args, const std::string& video_driver) const {
        // OpenAL's null driver keeps the outcome independent of the sound hardware of the machine
        // running the tests.
        return test::run_brenvale(args, dir_, {"SDL_VIDEODRIVER=" + video_driver, "ALSOFT_DRIVERS=null"});
    }

    // Takes the arguments by value and appends to its own copy, so the command name stays first
    // and the caller's list is unchanged.
    [[nodiscard]] std::vector<std::string> with_test_content(std::vector<std::string> args) const {
        args.insert(args.end(), {"--content", BV_SOURCE_DIR "/tests/content", "--data-dir", path("data")});
        return args;
    }
};

TEST_F(WindowedRun, ShotRendersTheFinalFrameAtTheAskedSize) {
    // The offscreen driver is chosen by the command itself, whatever the environment says.
    ChildRun r = brenvale(with_test_content({"shot", "--scene", "render_basic", "--frames", "3", "--width", "320",
                                             "--height", "200", "--out", path("shot.png")}),
                          "dummy");
    // Fatal, because the picture read next exists only if the run succeeded.
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    std::optional<RgbaImage> img = read_png(path("shot.png"), &error);
    // Stops here on a failed read; the lines below dereference the optional.
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 200);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    // Each case pairs a status with a word the error must contain: an unknown scene and a zero
    // width are refused with 2, while an output folder that does not exist fails with 3.
    const Case refused[] = {
        {{"shot", "--scene", "no_such_scene", "--out", path("x.png")}, 2, "no_such_scene"},
        {{"shot", "--scene", "render_basic", "--width", "0"}, 2, "--width"},
        {{"shot", "--scene", "render_basic", "--out", path("no/dir/x.png")}, 3, "cannot render"},
    };
    for (const Case& c : refused) {
        ChildRun bad = brenvale(with_test_content(c.args), "offscreen");
        // args[2] is the scene name and labels the failure, so every case needs at least three
        // arguments.
        EXPECT_EQ(bad.status, c.status) << c.args[2] << ": " << bad.err;
        EXPECT_NE(bad.err.find(c.says), std::string::npos) << bad.err;
    }
}

TEST_F(WindowedRun, PlaySaysNoDisplayWithoutOneAndPlaysFramesWithOne) {
    // With a scene named and no display the command gives up with 3; the autoplayer test below
    // names a level instead and ends with 0.
    ChildRun none = brenvale(with_test_content({"play", "--scene", "render_basic"}), "dummy");
    EXPECT_EQ(none.status, 3) << none.err;
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the text.
    EXPECT_EQ(none.out.rfind("no display: ", 0), 0u) << none.out;

    ChildRun played =
        brenvale(with_test_content({"play", "--scene", "render_basic", "--frames", "5", "--stats"}), "offscreen");
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("first frame"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("5 frames"), std::string::npos) << played.out;
}

TEST_F(WindowedRun, PlayWithoutADisplayLetsTheAutoplayerPlayTheLevelQuietly) {
    // No window system and no sound server: nothing but the game's own lines is printed. The home
    // folder is the test's own, so a sound server of this machine's user is not found through it.
    const std::vector<std::string> bare_env{
        "SDL_VIDEODRIVER=", "DISPLAY=",      "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=",
        "ALSOFT_DRIVERS=",  "PULSE_SERVER=", "XDG_CONFIG_HOME=", "HOME=" + dir_.string()};
    // Runs without the test content, since the autoplayer needs a real level from the shipped
    // content.
    ChildRun r = test::run_brenvale({"play", "--level", "2", "--scope", path("scope.png"), "--data-dir", path("data")},
                                    dir_, bare_env);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("no display: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("running the autoplayer on level 2 headless instead"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("won level 2"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(path("scope.png")));
    // The player's own store is left alone: the autoplayer plays on one of its own.
    EXPECT_FALSE(fs::exists(path("data")));
    // These are marks of messages from the system's sound and window libraries, not from the game.
    for (const char* noise : {"XDG_RUNTIME_DIR", "ALSA lib", "AL lib"})
        EXPECT_EQ(r.err.find(noise), std::string::npos) << noise << " in: " << r.err;

    // The help says what happens.
    ChildRun help = brenvale({"play", "--help"}, "offscreen");
    EXPECT_NE(help.out.find("the autoplayer then plays the level headless"), std::string::npos) << help.out;

    // A window with no sound server or card behind it plays silently, saying so once.
    std::vector<std::string> no_sound = bare_env;
    // Relies on SDL_VIDEODRIVER being the first entry of bare_env; reordering that list would
    // overwrite another variable. The sound variables stay empty, so this run is not given the
    // null driver by name.
    no_sound.front() = "SDL_VIDEODRIVER=offscreen";
    ChildRun silent =
        test::run_brenvale(with_test_content({"play", "--scene", "render_basic", "--frames", "3"}), dir_, no_sound);
    EXPECT_EQ(silent.status, 0) << silent.err;
    for (const char* noise : {"XDG_RUNTIME_DIR", "ALSA lib", "AL lib"})
        EXPECT_EQ(silent.err.find(noise), std::string::npos) << noise << " in: " << silent.err;
    // Where /dev/snd exists a sound card may really open, so the message is required only without
    // it.
    if (!fs::exists("/dev/snd")) EXPECT_NE(silent.err.find("sounds play silently"), std::string::npos) << silent.err;
}

TEST_F(WindowedRun, WindowKeepsItsSizeForTheNextRunAndStatsGiveFrameTimes) {
    // 900 x 600 is 3:2, not the 16:10 of a new window, so the size found in the next run cannot be
    // the default by chance.
    ChildRun first = brenvale(
        with_test_content({"play", "--scene", "render_basic", "--frames", "4", "--size", "900x600", "--stats"}),
        "offscreen");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err.find("no icon"), std::string::npos) << first.err;
    EXPECT_NE(first.out.find("4 frames in"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("at 900 x 600 pixels"), std::string::npos) << first.out;
    for (const char* figure : {"p50 ", "p95 ", "p99 ", "longest "})
        EXPECT_NE(first.out.find(figure), std::string::npos) << figure << " in: " << first.out;
    // Compares the whole text: keys in alphabetical order, no spaces, one newline at the end.
    // Adding a key to the file or changing its layout fails here.
    EXPECT_EQ(test::read_text(path("data/window.json")), "{\"fullscreen\":false,\"height\":600,\"width\":900}\n");

    // The next run opens at the remembered size.
    ChildRun again =
        brenvale(with_test_content({"play", "--scene", "render_basic", "--frames", "2", "--stats"}), "offscreen");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("at 900 x 600 pixels"), std::string::npos) << again.out;

    // A damaged file is said and the window opens as new, 16:10 inside the display.
    std::ofstream(path("data/window.json"), std::ios::trunc) << "{\"width\": \"wide\"}";
    ChildRun fresh =
        brenvale(with_test_content({"play", "--scene", "render_basic", "--frames", "2", "--stats"}), "offscreen");
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_NE(fresh.err.find("opens as new"), std::string::npos) << fresh.err;
    // The damaged text has no "fullscreen" key, so finding it shows that the run replaced the file
    // with a whole one.
    EXPECT_NE(test::read_text(path("data/window.json")).find("\"fullscreen\":false"), std::string::npos);

    // A width without a height is refused as a bad argument.
    ChildRun bad = brenvale(with_test_content({"play", "--scene", "render_basic", "--size", "900"}), "offscreen");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--size expects WIDTHxHEIGHT"), std::string::npos) << bad.err;
}

TEST_F(WindowedRun, ShaderProgramsAreKeptInTheDataFolderAndUsedByTheNextRun) {
    ChildRun first = brenvale(with_test_content({"play", "--scene", "render_basic", "--frames", "2"}), "offscreen");
    ASSERT_EQ(first.status, 0) << first.err;
    std::vector<std::pair<fs::path, fs::file_time_type>> kept;
    // The write times are noted after the first run and compared after the second; a program
    // stored again would carry a later time.
    for (const char* program : {"mesh", "sky", "sprite"}) {
        const fs::path file = path("data/programs/" + std::string(program) + ".program");
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        kept.emplace_back(file, fs::last_write_time(file));
    }
    // Read, not written again.
    ChildRun again = brenvale(with_test_content({"play", "--scene", "render_basic", "--frames", "2"}), "offscreen");
    ASSERT_EQ(again.status, 0) << again.err;
    for (const auto& [file, written] : kept) EXPECT_EQ(fs::last_write_time(file), written) << file;
}

TEST(WindowIcon, ShippedIconIsARoundBoardOnTransparentCorners) {
    std::string error;
    const std::optional<RgbaImage> icon = read_png(BV_SOURCE_DIR "/content/icons/brenvale.png", &error);
    ASSERT_TRUE(icon) << error;
    EXPECT_EQ(icon->width, 256);
    EXPECT_EQ(icon->height, 256);
    // Index 3 of a pixel is its alpha: 0 is fully transparent, 255 fully opaque.
    EXPECT_EQ(icon->at(0, 0)[3], 0) << "the corners are cut round";
    EXPECT_EQ(icon->at(255, 255)[3], 0);
    // 98 pixels from the centre (128 - 30), the board must still be opaque.
    EXPECT_EQ(icon->at(128, 30)[3], 255);
    const std::uint8_t* centre = icon->at(128, 128);
    // Yellow means high red and green with low blue; the bounds leave room for changes of shade.
    EXPECT_GT(centre[0], 200) << "a yellow bullseye";
    EXPECT_GT(centre[1], 150);
    EXPECT_LT(centre[2], 100);
}

// Nearest rank picks an actual frame time, the one at rank ceil(p * n) in ascending order, and
// never interpolates. With two times, p50 is rank 1 (0.010) and p95 is ceil(1.9) = 2 (0.020). No
// times at all give zeros.
TEST(FrameTimeStats, NearestRankPercentilesAndTheLongestFrame) {
    struct Case {
        std::vector<double> times;
        FrameTimeStats expected;
    };
    std::vector<double> hundred;
    // Filled from 0.100 down to 0.001, so the ranks come out right only if the function orders the
    // times itself: rank 95 of 100 is 0.095.
    for (int i = 100; i >= 1; --i) hundred.push_back(i / 1000.0);
    const Case cases[] = {
        {{}, {0, 0.0, 0.0, 0.0, 0.0}},
        {{0.016}, {1, 0.016, 0.016, 0.016, 0.016}},
        {{0.020, 0.010}, {2, 0.010, 0.020, 0.020, 0.020}},
        {hundred, {100, 0.050, 0.095, 0.099, 0.100}},
    };
    for (const Case& c : cases) {
        const FrameTimeStats s = frame_time_stats(c.times);
        EXPECT_EQ(s.frames, c.expected.frames);
        EXPECT_DOUBLE_EQ(s.p50, c.expected.p50) << c.times.size();
        EXPECT_DOUBLE_EQ(s.p95, c.expected.p95) << c.times.size();
        EXPECT_DOUBLE_EQ(s.p99, c.expected.p99) << c.times.size();
        EXPECT_DOUBLE_EQ(s.longest, c.expected.longest) << c.times.size();
    }
}

// Only mode 0 may turn into a pause, which sets the paused mode and stops time. In the other modes
// the call returns false and leaves both the mode and the time scale as they were.
TEST(PauseForFocusLoss, PressesPauseOnlyWhileALevelIsPlayed) {
    register_all_types();
    struct Case {
        int mode;
        bool paused;
    };
    for (const Case c : {Case{0, true}, Case{-1, false}, Case{1, false}, Case{2, false}}) {
        Engine engine;
        // Must exist before the step and the pause call, or the message checked below could be
        // missed.
        LogCapture log;
        GameObject& hud = engine.create_object("HUD");
        hud.set_tag("ingamegui");
        auto& gui = hud.add_component<game::InGameGUI>();
        engine.step(1.0 / 60.0);
        // Set after the step, so whatever the component does to its mode in its first frame cannot
        // replace the one under test.
        gui.Mode = c.mode;
        EXPECT_EQ(pause_for_focus_loss(engine), c.paused) << "mode " << c.mode;
        EXPECT_EQ(gui.Mode, c.paused ? game::InGameGUI::kModePaused : c.mode);
        EXPECT_EQ(Engine::time_scale(), c.paused ? 0.0f : 1.0f);
        // A bare HUD without its level says so; nothing else goes wrong.
        EXPECT_TRUE(log.contains("no level record"));
        // The time scale is read from the class, not from one engine. The first case leaves it at
        // 0 and the next expects 1, so process-wide state is put back between cases.
        reset_process_statics();
    }
    // With no HUD object there is nothing to pause, and the call must say so by returning false.
    Engine empty;
    EXPECT_FALSE(pause_for_focus_loss(empty));
}

}  // namespace
}  // namespace bv
