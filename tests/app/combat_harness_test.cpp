// A level under fire through the headless harness, as a scenario file drives it: the start
// button, one shot by touch, then the soldiers' bullets reaching the player and the HUD, and a
// "send" that finishes the player off, read back from the trace.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/codec.h"
#include "support/child_run.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

TEST(CombatHarness, FirstShotBringsFireThatWearsThePlayerDownUntilTheLevelIsLost) {
    const fs::path dir = fs::temp_directory_path() / ("bv_combat_harness_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.json") << R"([
        {"t": 0.5, "press": "/HUD/StartPanel/Box/Play"},
        {"t": 1.5, "touch": "down", "finger": 0, "x": 640, "y": 420},
        {"t": 3.0, "touch": "up", "finger": 0, "x": 640, "y": 420},
        {"t": 19.0, "send": "tag:Player", "message": "make_damage", "arg": 500.0}
    ])";
    const test::ChildRun run =
        test::run_brenvale({"run", "--scene", "1", "--level", "3", "--seed", "1", "--seconds", "21", "--input",
                            (dir / "input.json").string(), "--trace", (dir / "trace.jsonl").string(), "--data-dir",
                            (dir / "data").string(), "--set", "tutorial=1", "--set", "armour_selected=-1"},
                           dir);
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<Json> messages;
    std::istringstream in(test::read_text(dir / "trace.jsonl"));
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("kind", "") == "message") messages.push_back(std::move(j));
    }
    fs::remove_all(dir);
    auto named = [&](const std::string& name, const std::string& to) {
        std::vector<Json> out;
        for (const Json& m : messages)
            if (m.value("name", "") == name && m.value("to", "").rfind(to, 0) == 0) out.push_back(m);
        return out;
    };

    // The rifle's shot clip alarms both soldiers of level 3.
    EXPECT_EQ(named("alarm_enemies", "/Player").size(), 1u);
    EXPECT_EQ(named("start_shooting", "/Soldier").size(), 2u);
    // Their bullets hit, and the HUD hears the damage grow.
    const std::vector<Json> hits = named("make_damage", "/Player");
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits.front()["arg"], 2.0) << "level 3 bullets";
    const std::vector<Json> reports = named("health_changes", "/HUD");
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front()["arg"], 0);
    EXPECT_GT(reports[reports.size() - 2]["arg"].get<int>(), 0);
    EXPECT_LT(reports[reports.size() - 2]["arg"].get<int>(), 100);
    // The last blow: dead, and the level is lost 0.4 s later.
    EXPECT_EQ(named("player_dead", "/HUD").size(), 1u);
    const std::vector<Json> ended = named("game_is_ended", "/HUD");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]["arg"], false);
}

}  // namespace
}  // namespace bv
