// Levels with waves through the headless harness, as scenario files drive them: two saved
// missiles make the level's stock, "g" takes the rocket launcher, holding "f" fires both rockets
// at the soldiers the launcher locks on to and the HUD counts them down; soldiers falling one
// after another bring the waves, and the last wave of level 9 calls in the air strike.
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

// Searches the dump in order by exact path, then by component type, and returns a pointer to that
// component's fields inside the dump itself, so the dump must outlive every use of it. An object
// with the right path but not the type does not end the search; a later object with the same path
// is still tried. Null means that no such pair was found, which is why callers assert on the
// result before they dereference it.
const Json* component_of(const Json& dump, const std::string& path, const std::string& type) {
    for (const Json& o : dump["objects"])
        if (o.value("path", "") == path)
            for (const Json& c : o["components"])
                if (c.value("type", "") == type) return &c["fields"];
    return nullptr;
}

TEST(WavesHarness, SavedMissilesBecomeTheLevelsRocketsAndTheFireKeySpendsThem) {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder. The remove_all that follows clears whatever an earlier process with the same id may
    // have left.
    const fs::path dir = fs::temp_directory_path() / ("bv_waves_harness_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the child process starts to read it. The fire key is held from 4.0 to 8.0, well
    // after the weapon change at 1.0.
    std::ofstream(dir / "input.json") << R"([
        {"t": 0.5, "press": "/HUD/StartPanel/Box/Play"},
        {"t": 1.0, "key": "g", "state": "down"},
        {"t": 1.1, "key": "g", "state": "up"},
        {"t": 4.0, "key": "f", "state": "down"},
        {"t": 8.0, "key": "f", "state": "up"}
    ])";
    // The run lasts 9 seconds, one more than the last scripted input, so the key release at 8.0
    // still falls inside it. The two saved missiles set here are the source of the 2 expected in
    // max_rockets and of the two launches counted at the end. The data folder lies inside the
    // temporary one and goes away with it.
    const test::ChildRun run = test::run_brenvale({"run",
                                                   "--scene",
                                                   "1",
                                                   "--level",
                                                   "6",
                                                   "--seed",
                                                   "1",
                                                   "--seconds",
                                                   "9",
                                                   "--input",
                                                   (dir / "input.json").string(),
                                                   "--trace",
                                                   (dir / "trace.jsonl").string(),
                                                   "--dump",
                                                   (dir / "dump.json").string(),
                                                   "--data-dir",
                                                   (dir / "data").string(),
                                                   "--set",
                                                   "tutorial=1",
                                                   "--set",
                                                   "saved_missiles=2"},
                                                  dir);
    // Checked before the output files are read, since a child that failed may have written neither
    // dump nor trace. Its error output is shown with the failure.
    ASSERT_EQ(run.status, 0) << run.err;
    // Exceptions are switched off for this parse: broken or empty text gives a discarded value,
    // which the assertion after the cleanup turns into a test failure.
    const Json dump = Json::parse(test::read_text(dir / "dump.json"), nullptr, false);
    std::vector<Json> sounds;
    std::istringstream in(test::read_text(dir / "trace.jsonl"));
    // The trace holds one JSON value per line. A line that does not parse is passed over rather
    // than failing the test, and just the sound entries are kept.
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("kind", "") == "sound") sounds.push_back(std::move(j));
    }
    // Both files are in memory by now, so the folder can go before the checks; an assertion that
    // fails further down then leaves nothing on disk.
    fs::remove_all(dir);
    ASSERT_FALSE(dump.is_discarded());

    EXPECT_EQ(dump["statics"]["enemy_spawner.max_rockets"], 2);
    const Json* gui = component_of(dump, "/HUD", "InGameGUI");
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ((*gui)["total_level_rockets"], 0) << "the allowance before this level's share";
    EXPECT_EQ((*gui)["rocket_remaining"], 0) << "both rockets fired";
    EXPECT_EQ((*gui)["should_show_crosshair"], false) << "the rocket launcher has no crosshair";
    const Json* count = component_of(dump, "/HUD/Launcher/Rockets/Count", "Text");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ((*count)["text"], "0");
    // The same count is read in three places: the HUD's own field, the text it displays and the
    // launcher's stock. A HUD that stopped following the launcher would show up as a difference
    // between them.
    const Json* rockets = component_of(dump, "/Player/Rig/MainCamera/Launchers/Rocket", "WeaponLauncher");
    ASSERT_NE(rockets, nullptr);
    EXPECT_EQ((*rockets)["rockets_remaining"], 0);
    int launches = 0;
    // A sound counts when its source path contains the launcher's path, so sounds from objects
    // below the launcher count too. Two therefore means two reports and no further sound from
    // there.
    for (const Json& s : sounds)
        if (s.value("source", "").find("/Launchers/Rocket") != std::string::npos) ++launches;
    EXPECT_EQ(launches, 2) << "one report per rocket";
}

TEST(WavesHarness, FallenSoldiersBringTheWavesAndTheLastOneTheAirStrike) {
    // The prefix differs from the other test's, so the two folders stay apart even when both tests
    // run in one process with one id.
    const fs::path dir = fs::temp_directory_path() / ("bv_waves_strike_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Whoever stands first falls, every tenth of a second for four seconds.
    Json input = Json::array({{{"t", 0.5}, {"press", "/HUD/StartPanel/Box/Play"}}});
    // The messages run from 1.0 to 1.0 + 0.1 * 39 = 4.9 seconds. Forty is well above the 15
    // soldiers the slot check below allows at most, so there are messages to spare for moments
    // when nobody is standing.
    for (int i = 0; i < 40; ++i)
        input.push_back({{"t", 1.0 + 0.1 * i}, {"send", "tag:enemy_soldier"}, {"message", "die_with_air_strike"}});
    std::ofstream(dir / "input.json") << input.dump();
    // With the last message at 4.9, a run of 16 seconds leaves about eleven for the aircraft to
    // arrive, pass and be removed before the dump is taken.
    const test::ChildRun run =
        test::run_brenvale({"run", "--scene", "1", "--level", "9", "--seed", "1", "--seconds", "16", "--input",
                            (dir / "input.json").string(), "--trace", (dir / "trace.jsonl").string(), "--dump",
                            (dir / "dump.json").string(), "--data-dir", (dir / "data").string(), "--set", "tutorial=1"},
                           dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(test::read_text(dir / "dump.json"), nullptr, false);
    std::vector<Json> messages;
    std::istringstream in(test::read_text(dir / "trace.jsonl"));
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("kind", "") == "message") messages.push_back(std::move(j));
    }
    fs::remove_all(dir);
    ASSERT_FALSE(dump.is_discarded());
    // Copies out the messages of one name, in trace order, so the first element is the earliest
    // one.
    auto named = [&](const std::string& name) {
        std::vector<Json> out;
        for (const Json& m : messages)
            if (m.value("name", "") == name) out.push_back(m);
        return out;
    };

    EXPECT_EQ(dump["statics"]["GameManager.waves_completed"], true);
    const Json* waves = component_of(dump, "/Env9/Waves", "enemy_spawner");
    ASSERT_NE(waves, nullptr);
    // Two waves is also what the slot count below is built on.
    EXPECT_EQ((*waves)["current_wave"], 2);
    // Five standing soldiers told their slots by the level, then two waves of 3 to 5.
    const std::vector<Json> slots = named("my_spawn_id");
    // The wave size varies, so the total is checked as a range: at least 5 + 3 + 3 = 11 and at
    // most 5 + 5 + 5 = 15 messages.
    EXPECT_GE(slots.size(), 5u + 3u + 3u);
    EXPECT_LE(slots.size(), 5u + 5u + 5u);
    // The support must be requested exactly once. The size check is fatal because the lines after
    // it index the first element, which an empty vector does not have.
    const std::vector<Json> calls = named("play_request_air_support");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["to"], "/Announcer");
    // The first soldier is told to fall at 1.0, so a request at or before that time would not have
    // come from the waves.
    EXPECT_GT(calls[0]["time"].get<double>(), 1.0);
    // The aircraft has come and gone.
    const Json* caller = component_of(dump, "/Env9/Waves", "air_strike_caller");
    // The called flag is needed beside the search for the plane: without it, a plane that never
    // came would pass for one that has left. The search goes by name, so the plane is found
    // wherever it hangs in the hierarchy.
    ASSERT_NE(caller, nullptr);
    EXPECT_EQ((*caller)["called"], true);
    for (const Json& o : dump["objects"]) EXPECT_NE(o.value("name", ""), "AirStrikePlane");
}

}  // namespace
}  // namespace bv
