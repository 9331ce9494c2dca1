// The windowed game and the shot command: the real `brenvale` executable with SDL's offscreen and
// dummy video drivers (no display needed), and the pause the window's focus loss presses.
#include "app/play.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/level/InGameGUI.h"
#include "render/png_io.h"
#include "support/child_run.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

using test::ChildRun;

class WindowedRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("bv_play_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    [[nodiscard]] std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // brenvale with the arguments, with SDL_VIDEODRIVER set as given.
    [[nodiscard]] ChildRun brenvale(const std::vector<std::string>& args, const std::string& video_driver) const {
        return test::run_brenvale(args, dir_, {"SDL_VIDEODRIVER=" + video_driver, "ALSOFT_DRIVERS=null"});
    }

    [[nodiscard]] std::vector<std::string> with_test_content(std::vector<std::string> args) const {
        args.insert(args.end(), {"--content", BV_SOURCE_DIR "/tests/content", "--data-dir", path("data")});
        return args;
    }

    fs::path dir_;
};

TEST_F(WindowedRun, ShotRendersTheFinalFrameAtTheAskedSize) {
    // The offscreen driver is chosen by the command itself, whatever the environment says.
    ChildRun r = brenvale(with_test_content({"shot", "--scene", "render_basic", "--frames", "3", "--width", "320",
                                             "--height", "200", "--out", path("shot.png")}),
                          "dummy");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    std::optional<RgbaImage> img = read_png(path("shot.png"), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, 320);
    EXPECT_EQ(img->height, 200);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case refused[] = {
        {{"shot", "--scene", "no_such_scene", "--out", path("x.png")}, 2, "no_such_scene"},
        {{"shot", "--scene", "render_basic", "--width", "0"}, 2, "--width"},
        {{"shot", "--scene", "render_basic", "--out", path("no/dir/x.png")}, 3, "cannot render"},
    };
    for (const Case& c : refused) {
        ChildRun bad = brenvale(with_test_content(c.args), "offscreen");
        EXPECT_EQ(bad.status, c.status) << c.args[2] << ": " << bad.err;
        EXPECT_NE(bad.err.find(c.says), std::string::npos) << bad.err;
    }
}

TEST_F(WindowedRun, PlaySaysNoDisplayWithoutOneAndPlaysFramesWithOne) {
    ChildRun none = brenvale(with_test_content({"play", "--scene", "render_basic"}), "dummy");
    EXPECT_EQ(none.status, 3) << none.err;
    EXPECT_EQ(none.out.rfind("no display: ", 0), 0u) << none.out;

    ChildRun played =
        brenvale(with_test_content({"play", "--scene", "render_basic", "--frames", "5", "--stats"}), "offscreen");
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("first frame"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("5 frames"), std::string::npos) << played.out;
}

TEST(PauseForFocusLoss, PressesPauseOnlyWhileALevelIsPlayed) {
    register_all_types();
    struct Case {
        int mode;
        bool paused;
    };
    for (const Case c : {Case{0, true}, Case{-1, false}, Case{1, false}, Case{2, false}}) {
        Engine engine;
        LogCapture log;
        GameObject& hud = engine.create_object("HUD");
        hud.set_tag("ingamegui");
        auto& gui = hud.add_component<game::InGameGUI>();
        engine.step(1.0 / 60.0);
        gui.Mode = c.mode;
        EXPECT_EQ(pause_for_focus_loss(engine), c.paused) << "mode " << c.mode;
        EXPECT_EQ(gui.Mode, c.paused ? game::InGameGUI::kModePaused : c.mode);
        EXPECT_EQ(Engine::time_scale(), c.paused ? 0.0f : 1.0f);
        // A bare HUD without its level says so; nothing else goes wrong.
        EXPECT_TRUE(log.contains("no level record"));
        reset_process_statics();
    }
    Engine empty;
    EXPECT_FALSE(pause_for_focus_loss(empty));
}

}  // namespace
}  // namespace bv
