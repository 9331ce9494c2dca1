// The way into the game through the real executable: `brenvale run` from the first-run screen to
// the menu and into a level with presses, the menu's quit ending the run, and `brenvale play`
// starting on the first-run screen unless a level is asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/codec.h"
#include "engine/services/settings_store.h"
#include "support/child_run.h"
#include "support/scratch_dir.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// The test and the child process communicate only through files in dir_: the test writes
// input.json, the child leaves its trace, dump and data folder, and the helpers below read them
// once the child has ended.
class MenuRun : public bv::test::ScratchDirTest {
protected:
    MenuRun() : ScratchDirTest("bv_menu_run_") {}
    // The temporary stream closes at the end of the statement, so the text is fully on disk before
    // a child is started.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }

    // Parses the trace as one JSON value per line, keeping file order, which the tests rely on
    // when they compare sequences.
    [[nodiscard]] std::vector<bv::Json> trace() const {
        std::vector<bv::Json> out;
        std::istringstream in(bv::test::read_text(dir_ / "trace.jsonl"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(bv::Json::parse(line));
        return out;
    }
    // Opens the settings store the child left behind, so it tells what that run saved and not what
    // the test process holds.
    [[nodiscard]] bool has_key(const std::string& key) const {
        return bv::open_sqlite_settings(bv::settings_file(dir_ / "data"))->has_key(key);
    }
};

TEST_F(MenuRun, FirstRunConsentMenuAndLevelThroughPresses) {
    // The times leave room for the loading bar: consent at 0.5 s plus a bar of about 3 s brings
    // the menu near 3.5 s, well before the first menu press at 5.0 s. Each later press needs the
    // panel opened by the one before it.
    write("input.json", R"([
        {"t": 0.5, "press": "/FirstRun/Consent/Box/Agree"},
        {"t": 5.0, "press": "/Menu/Languages/Box/English"},
        {"t": 5.5, "press": "/Menu/MainPanel/Play"},
        {"t": 6.0, "press": "/Menu/MissionSelection/Mission1/Open"},
        {"t": 6.5, "press": "/Menu/LevelSelection/List/Level01/Open"},
        {"t": 7.0, "press": "/Menu/WeaponSelection/Box/Play"}
    ])");
    // Nine seconds leaves two after the last press at 7.0 s for the level to load and reach the
    // trace.
    const bv::test::ChildRun run =
        bv::test::run_brenvale({"run", "--scene", "first_run", "--seconds", "9", "--input", path("input.json"),
                                "--trace", path("trace.jsonl"), "--data-dir", path("data")},
                               dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> scenes, ads;
    for (const bv::Json& line : trace()) {
        if (line["kind"] == "scene") scenes.push_back(line.value("name", ""));
        if (line["kind"] == "ad") ads.push_back(line.value("call", ""));
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"first_run", "main_menu", "1"}));
    // Stops here if there are too few calls, because the next lines index the first three.
    ASSERT_GE(ads.size(), 3u);
    // Consent has to reach the ad service before it is initialized, so the order matters as well
    // as the presence.
    EXPECT_EQ(ads[0], "set_consent");
    EXPECT_EQ(ads[1], "initialize");
    EXPECT_EQ(ads[2], "show_banner");
}

TEST_F(MenuRun, QuittingFromTheMenuEndsTheRun) {
    write("input.json", R"([
        {"t": 0.1, "send": "/Menu", "message": "exit"},
        {"t": 0.2, "press": "/Menu/ExitPanel/Box/Exit"}
    ])");
    // The 600 frames are only an upper limit; a run that ignored the exit button would go on
    // towards it, and the frame check below would fail.
    const bv::test::ChildRun run =
        bv::test::run_brenvale({"run", "--scene", "main_menu", "--frames", "600", "--input", path("input.json"),
                                "--dump", path("dump.json"), "--data-dir", path("data"), "--set", "yes_no_rate_us=0"},
                               dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    const bv::Json dump = bv::Json::parse(bv::test::read_text(dir_ / "dump.json"));
    EXPECT_LT(dump["frame"].get<int>(), 30);
}

TEST_F(MenuRun, PlayOpensTheFirstRunScreenUnlessALevelIsAsked) {
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
    bv::test::ChildRun run = bv::test::run_brenvale({"play", "--frames", "3", "--data-dir", path("data")}, dir_, env);
    ASSERT_EQ(run.status, 0) << run.err;
    // "consent" is the first key the first-run screen seeds, so finding it in the store shows that
    // the screen ran.
    EXPECT_TRUE(has_key("consent")) << "the first-run screen did not seed";

    // Without this the key saved by the previous run would still be there and the next check would
    // fail.
    fs::remove_all(dir_ / "data");
    run = bv::test::run_brenvale({"play", "--frames", "3", "--level", "2", "--data-dir", path("data")}, dir_, env);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(has_key("consent")) << "a level asked for by number opens directly";

    // Without a display the game's normal start still gives way to the autoplayer on level 1.
    run = bv::test::run_brenvale({"play", "--scope", path("scope.png")}, dir_, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("won level 1"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace game::test
