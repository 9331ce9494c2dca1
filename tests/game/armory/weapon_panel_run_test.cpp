// The weapon panel through the real executable: `brenvale run` from the menu, buying the second
// rifle with presses, NEXT into level 1 through the loading screen, and the state dump of the
// level showing that rifle active with the levels the panel carried.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/codec.h"
#include "support/child_run.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

TEST(WeaponPanelRun, BuyingTheMarksmanAndPressingNextStartsTheLevelWithIt) {
    const fs::path dir = fs::temp_directory_path() / ("bv_weapon_run_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.json") << R"([
        {"t": 0.2, "press": "/Menu/MainPanel/Play"},
        {"t": 0.3, "send": "/Menu", "message": "mission_btn_pressed", "arg": 0},
        {"t": 0.4, "send": "/Menu", "message": "level_btn_pressed", "arg": 1},
        {"t": 0.5, "press": "/Menu/WeaponSelection/Box/Next"},
        {"t": 0.6, "press": "/Menu/WeaponSelection/Box/Weapon2/Locked/Buy"},
        {"t": 0.7, "press": "/Menu/WeaponSelection/Box/Weapon2/Stats/Zoom/Upgrade"},
        {"t": 0.8, "press": "/Menu/WeaponSelection/Box/Play"}
    ])";
    const bv::test::ChildRun run = bv::test::run_brenvale(
        {"run", "--scene", "main_menu", "--seconds", "4", "--input", (dir / "input.json").string(), "--dump",
         (dir / "dump.json").string(), "--data-dir", (dir / "data").string(), "--set", "first_time=1", "--set",
         "language_selected=1", "--set", "total_coins=900"},
        dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const bv::Json dump = bv::Json::parse(bv::test::read_text(dir / "dump.json"));
    EXPECT_EQ(dump["scene"], "1");
    // 900 - 500 for the rifle - 350 for its zoom level 3.
    EXPECT_EQ(dump["settings"]["total_coins"], 50);
    EXPECT_EQ(dump["settings"]["weapon_sel_1"], 2);
    EXPECT_EQ(dump["settings"]["weapon_2_zoom"], 3);
    bool marksman = false, rifle = true;
    for (const bv::Json& o : dump["objects"]) {
        const std::string path = o.value("path", "");
        if (path == "/Player/Rig/MainCamera/Arms/Rifle") rifle = o["active"].get<bool>();
        if (path != "/Player/Rig/MainCamera/Arms/Marksman") continue;
        marksman = o["active"].get<bool>();
        for (const bv::Json& c : o["components"])
            if (c["type"] == "Gun") {
                EXPECT_EQ(c["fields"]["clip_size_bullets"], 2);
                EXPECT_EQ(c["fields"]["zoom_threshold"], 20.0);
            }
    }
    EXPECT_TRUE(marksman);
    EXPECT_FALSE(rifle);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace game::test
