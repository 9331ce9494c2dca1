// The windowed game and the shot command: the real `brenvale` executable with SDL's offscreen and
// dummy video drivers (no display needed), and the pause the window's focus loss presses.
#include "app/play.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/level/InGameGUI.h"
#include "render/png_io.h"

extern char** environ;

namespace bv {
namespace {

namespace fs = std::filesystem;

struct ChildRun {
    int status = -1;
    std::string out, err;
};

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

    [[nodiscard]] static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // brenvale with the arguments, with SDL_VIDEODRIVER set as given.
    [[nodiscard]] ChildRun brenvale(const std::vector<std::string>& args, const std::string& video_driver) const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("SDL_VIDEODRIVER=") && !std::string_view(*e).starts_with("ALSOFT_DRIVERS="))
                env.emplace_back(*e);
        env.push_back("SDL_VIDEODRIVER=" + video_driver);
        env.push_back("ALSOFT_DRIVERS=null");
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string exe = BV_BINARY_DIR "/brenvale";
        std::vector<std::string> all{exe};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string out = path("out.txt"), err = path("err.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ChildRun run;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << exe;
            return run;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = read(out);
        run.err = read(err);
        return run;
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
