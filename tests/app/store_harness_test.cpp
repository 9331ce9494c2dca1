// The menu's store through `brenvale run` as a child process, as a player's presses reach it:
// a pack bought with enough coins, and too few coins opening the coin packs with nothing written.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/codec.h"
#include "support/child_run.h"
#include "support/scratch_dir.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// Each test plays a purchase through a child process: run() writes timed presses to a file, starts
// the menu scene with seeded settings and returns the state dumped at the end.
// keys_written_by_presses() then reads the trace that same run left in the scratch folder, so it
// must be called after run(). active() looks up one object in the returned dump.
class StoreRun : public test::ScratchDirTest {
protected:
    StoreRun() : ScratchDirTest("bv_store_run_") {}

    // The menu with `coins` and the keys the first-run screen seeds, the store opened and
    // `presses` made one after another.
    Json run(int coins, const std::vector<std::string>& presses) {
        // The store opens at 0.1; t is raised before use, so the presses follow at 0.4, 0.5 and so
        // on. The 90 frames must outlast the last of them.
        Json input = Json::array({{{"t", 0.1}, {"press", "/Menu/MainPanel/Store"}}});
        double t = 0.3;
        for (const std::string& p : presses) input.push_back({{"t", t += 0.1}, {"press", p}});
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the child starts.
        std::ofstream(dir_ / "input.json") << input.dump();
        const test::ChildRun r = test::run_brenvale({"run",
                                                     "--scene",
                                                     "main_menu",
                                                     "--frames",
                                                     "90",
                                                     "--data-dir",
                                                     (dir_ / "data").string(),
                                                     "--set",
                                                     "first_time=1",
                                                     "--set",
                                                     "language_selected=1",
                                                     "--set",
                                                     "air_strike_count=2",
                                                     "--set",
                                                     "rate_us_pressed=0",
                                                     "--set",
                                                     "total_coins=" + std::to_string(coins),
                                                     "--input",
                                                     (dir_ / "input.json").string(),
                                                     "--trace",
                                                     (dir_ / "trace.jsonl").string(),
                                                     "--dump",
                                                     (dir_ / "dump.json").string()},
                                                    dir_);
        // Not an ASSERT, which gtest allows only in functions returning void.
        EXPECT_EQ(r.status, 0) << r.err;
        std::ifstream in(dir_ / "dump.json");
        return Json::parse(in);
    }
    // Settings written after the player's first press.
    [[nodiscard]] std::vector<std::string> keys_written_by_presses() const {
        std::vector<std::string> keys;
        std::ifstream in(dir_ / "trace.jsonl");
        bool pressed = false;
        for (std::string line; std::getline(in, line);) {
            const Json j = Json::parse(line);
            // Settings stored at startup lie before 0.05 and the first press comes at 0.1, so the
            // limit separates them. The flag stays set once raised, so a later record without a
            // time still counts.
            pressed |= j.value("time", 0.0) > 0.05;
            if (pressed && j.value("kind", "") == "setting") keys.push_back(j.value("key", ""));
        }
        return keys;
    }
    // The first object with the path decides; a path that is not in the dump counts as inactive.
    [[nodiscard]] static bool active(const Json& dump, const std::string& path) {
        for (const Json& o : dump["objects"])
            if (o.value("path", "") == path) return o.value("active", false);
        return false;
    }
};

// 250 - 100 leaves 150 coins, and the 2 seeded air strikes become 5.
TEST_F(StoreRun, ThreeAirStrikesForOneHundredOfTwoHundredFifty) {
    const Json dump = run(250, {"/Menu/StorePanel/Box/Tab1", "/Menu/StorePanel/Box/Buy1"});
    EXPECT_EQ(dump["settings"]["total_coins"], 150);
    EXPECT_EQ(dump["settings"]["air_strike_count"], 5);
    EXPECT_FALSE(active(dump, "/Menu/NecPanel"));
}

TEST_F(StoreRun, FortyCoinsForAPriceOfFiftyOpenTheCoinPacksAndWriteNothing) {
    const Json dump = run(40, {"/Menu/StorePanel/Box/Buy0"});
    EXPECT_TRUE(active(dump, "/Menu/NecPanel"));
    EXPECT_EQ(dump["settings"]["total_coins"], 40);
    // run() does not seed this count, so 2 is the game's own starting value, unchanged by the
    // refused purchase.
    EXPECT_EQ(dump["settings"]["medic_pack_count"], 2);
    const std::vector<std::string> keys = keys_written_by_presses();
    // gtest evaluates the streamed message only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(keys.empty()) << keys.front();
}

}  // namespace
}  // namespace bv
