// Which commands of the real `brenvale` open the window, sound and network libraries (seen in the
// dynamic loader's own account of the files it maps, LD_DEBUG=files), and how they run when one
// of them cannot be loaded (a preloaded dlopen() that refuses it).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_run.h"
#include "support/sanitized.h"
#include "support/scratch_dir.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSdl = "libSDL2-2.0.so.0";
constexpr const char* kOpenAl = "libopenal.so.1";
constexpr const char* kCurl = "libcurl.so.4";
constexpr const char* kSndfile = "libsndfile.so.1";
constexpr const char* kEpoxy = "libepoxy.so.0";
// The renderer's text and picture libraries.
constexpr const char* kDrawing[] = {"libharfbuzz.so.0", "libfreetype.so.6", "libpng16.so.16"};

// No window system and no sound server; the home folder is the test's own.
std::vector<std::string> no_display_env(const fs::path& home) {
    return {"SDL_VIDEODRIVER=", "DISPLAY=",      "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=",
            "ALSOFT_DRIVERS=",  "PULSE_SERVER=", "XDG_CONFIG_HOME=", "HOME=" + home.string()};
}

class LibraryLoading : public test::ScratchDirTest {
protected:
    LibraryLoading() : ScratchDirTest("bv_libs_") {}

    [[nodiscard]] test::ChildRun brenvale(const std::vector<std::string>& args, std::vector<std::string> env) const {
        return test::run_brenvale(args, dir_, env);
    }
    // With dlopen() refusing `sonames` (comma-separated).
    [[nodiscard]] test::ChildRun refusing(const std::string& sonames, const std::vector<std::string>& args,
                                          std::vector<std::string> env) const {
        env.push_back("LD_PRELOAD=" BV_REFUSE_LIBRARIES_MODULE);
        env.push_back("BV_REFUSE_LIBRARIES=" + sonames);
        // The sanitizer runtime is not first in the list with a library preloaded before it.
        if (test::kSanitized) env.push_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
        return brenvale(args, env);
    }
};

[[nodiscard]] bool mapped(const std::string& loader_log, const char* soname) {
    return loader_log.find(std::string("file=") + soname + " ") != std::string::npos;
}

TEST_F(LibraryLoading, OnlyTheCommandsThatDrawOrPlayOpenSdlAndOpenAl) {
    const std::vector<std::string> windowed{"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
    std::vector<std::string> bare = no_display_env(dir_);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        bool sdl, openal;
        bool sndfile = false;  // sounds are decoded only to be played, or checked
    };
    const Case cases[] = {
        {"help", {"--help"}, windowed, false, false},
        {"run", {"run", "--scene", "harness", "--frames", "1", "--data-dir", path("run")}, windowed, false, false},
        {"check", {"check"}, windowed, false, false, true},
        {"bot", {"bot", "--level", "1"}, windowed, false, false},
        {"shot", {"shot", "--scene", "harness", "--out", path("shot.png")}, windowed, true, false},
        {"play", {"play", "--scene", "harness", "--frames", "2", "--data-dir", path("play")}, windowed, true, true},
        // The headless demo only for its picture through the scope.
        {"demo", {"--scope", path("scope.png"), "--data-dir", path("demo")}, bare, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> env = c.env;
        env.push_back("LD_DEBUG=files");
        const test::ChildRun r = brenvale(c.args, env);
        EXPECT_EQ(r.status, 0) << r.out << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
        ASSERT_NE(r.err.find("file="), std::string::npos) << "the loader said nothing";
        EXPECT_EQ(mapped(r.err, kSdl), c.sdl);
        EXPECT_EQ(mapped(r.err, kEpoxy), c.sdl) << "OpenGL's loader comes with the window library";
        for (const char* lib : kDrawing) EXPECT_EQ(mapped(r.err, lib), c.sdl) << lib;
        EXPECT_EQ(mapped(r.err, kOpenAl), c.openal);
        EXPECT_FALSE(mapped(r.err, kCurl));
        // SDL brings libsndfile with its sound server client.
        if (!c.sdl && !c.openal) {
            EXPECT_EQ(mapped(r.err, kSndfile), c.sndfile);
        }
    }
}

TEST_F(LibraryLoading, AMissingLibraryFailsLikeTheAbsenceItStandsFor) {
    const std::vector<std::string> windowed{"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};

    // No SDL: no display for a window, no OpenGL for a picture.
    test::ChildRun play = refusing(kSdl, {"play", "--scene", "harness", "--data-dir", path("play")}, windowed);
    EXPECT_EQ(play.status, 3) << play.out << play.err;
    EXPECT_EQ(play.out.rfind(std::string("no display: cannot load ") + kSdl + ": ", 0), 0u) << play.out;

    test::ChildRun shot = refusing(kSdl, {"shot", "--scene", "harness", "--out", path("shot.png")}, windowed);
    EXPECT_EQ(shot.status, 3) << shot.out << shot.err;
    EXPECT_NE(shot.err.find(std::string("cannot render: no OpenGL context: cannot load ") + kSdl), std::string::npos)
        << shot.err;
    EXPECT_FALSE(fs::exists(path("shot.png")));

    // The headless demo plays on, without its picture.
    test::ChildRun demo =
        refusing(kSdl, {"--scope", path("scope.png"), "--data-dir", path("demo")}, no_display_env(dir_));
    EXPECT_EQ(demo.status, 0) << demo.out << demo.err;
    EXPECT_NE(demo.out.find("no picture: this machine cannot render offscreen either"), std::string::npos) << demo.out;
    EXPECT_NE(demo.out.find("won level 1"), std::string::npos) << demo.out;
    EXPECT_FALSE(fs::exists(path("scope.png")));

    // No OpenAL: the window plays silently, saying why.
    test::ChildRun silent =
        refusing(kOpenAl, {"play", "--scene", "harness", "--frames", "3", "--data-dir", path("silent")}, windowed);
    EXPECT_EQ(silent.status, 0) << silent.out << silent.err;
    EXPECT_NE(silent.err.find(std::string("audio: cannot load ") + kOpenAl), std::string::npos) << silent.err;
    EXPECT_NE(silent.err.find("sounds play silently on the null device"), std::string::npos) << silent.err;

    // No OpenGL loader: no picture, said as for SDL; the headless demo plays on without it.
    test::ChildRun no_gl = refusing(kEpoxy, {"shot", "--scene", "harness", "--out", path("shot.png")}, windowed);
    EXPECT_EQ(no_gl.status, 3) << no_gl.out << no_gl.err;
    EXPECT_NE(no_gl.err.find(std::string("cannot render: no OpenGL context: cannot load ") + kEpoxy),
              std::string::npos)
        << no_gl.err;
    test::ChildRun demo_no_gl =
        refusing(kEpoxy, {"--scope", path("scope.png"), "--data-dir", path("demo_no_gl")}, no_display_env(dir_));
    EXPECT_EQ(demo_no_gl.status, 0) << demo_no_gl.out << demo_no_gl.err;
    EXPECT_NE(demo_no_gl.out.find("won level 1"), std::string::npos) << demo_no_gl.out;
    EXPECT_FALSE(fs::exists(path("scope.png")));

    // No text library: said where OpenGL's loader is said.
    test::ChildRun no_text =
        refusing(kDrawing[0], {"shot", "--scene", "harness", "--out", path("shot.png")}, windowed);
    EXPECT_EQ(no_text.status, 3) << no_text.out << no_text.err;
    EXPECT_NE(no_text.err.find(std::string("cannot render: no OpenGL context: cannot load ") + kDrawing[0]),
              std::string::npos)
        << no_text.err;

    // No libsndfile: the autoplayer, which never decodes a sound, plays as before; the check
    // names the library for every sound it cannot decode.
    test::ChildRun bot = refusing(kSndfile, {"bot", "--level", "1"}, windowed);
    EXPECT_EQ(bot.status, 0) << bot.out << bot.err;
    EXPECT_NE(bot.out.find("won level 1"), std::string::npos) << bot.out;
    test::ChildRun check = refusing(kSndfile, {"check"}, windowed);
    EXPECT_NE(check.status, 0) << check.out << check.err;
    EXPECT_NE((check.out + check.err).find(std::string("cannot decode it: cannot load ") + kSndfile),
              std::string::npos)
        << check.out << check.err;
}

}  // namespace
}  // namespace bv
