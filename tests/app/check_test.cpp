// The content checker: the shipped content passes, and broken copies of it are reported with
// the file and the object path, by the function and by `brenvale check` with its exit status.
#include "app/check.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/codec.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// Tests that break something edit a copy of this folder under dir_, not the folder itself.
const fs::path kShipped = fs::path(BV_SOURCE_DIR) / "content";

// One error per line, so a single find searches the whole report and a failing test prints all of
// it.
[[nodiscard]] std::string joined(const CheckReport& r) {
    std::string all;
    for (const std::string& e : r.errors) all += e + "\n";
    return all;
}

// The folder name holds the test's name and the process id, so neither the tests of this fixture
// nor parallel processes share a copy.
class CheckCopy : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("bv_check_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        // Only cleared, not created: the recursive fs::copy makes the folder when a test needs it.
        fs::remove_all(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A fresh copy of the shipped content with one file edited as JSON.
    fs::path broken_copy(const std::string& relative, const std::function<void(Json&)>& edit) {
        // A table test calls this once per case with the same dir_. Without the wipe the edit of
        // the case before would still be there, and fs::copy, not told to overwrite, would fail on
        // the files that exist.
        fs::remove_all(dir_);
        fs::copy(kShipped, dir_, fs::copy_options::recursive);
        std::ifstream in(dir_ / relative);
        // Parsing throws on an empty or malformed text, so a mistyped file name fails the test
        // instead of producing a copy with nothing broken.
        Json j = Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        in.close();
        edit(j);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller checks the folder.
        std::ofstream(dir_ / relative) << j.dump(1);
        return dir_;
    }

    fs::path dir_;
};

// Found by position: the level record has to stay the first component on the template's root. The
// result refers into the given JSON, so assigning through it edits the file that broken_copy
// writes back.
[[nodiscard]] Json& record_of(Json& env_template) { return env_template["root"]["components"][0]["fields"]; }

// The level starter's fields in the level scene.
[[nodiscard]] Json& starter_of(Json& scene) {
    // Looks at top-level objects only, not at their children, and returns a reference to the first
    // match, through which the cases edit the scene.
    for (Json& o : scene["objects"])
        for (Json& c : o["components"])
            if (c["type"] == "game_starter") return c["fields"];
    // Throwing makes a renamed component show up as a failed test rather than as an edit that went
    // nowhere.
    throw std::runtime_error("no game_starter in the scene");
}

TEST(Check, ShippedContentHasNoErrors) {
    const CheckReport r = check_content(kShipped);
    EXPECT_TRUE(r.errors.empty()) << joined(r);
    // Both scenes, eleven templates at least, and the asset files.
    EXPECT_GE(r.files, 13);
}

// Each case makes one edit to a fresh copy and looks for its expected text anywhere in the report,
// so further errors caused by the same edit do no harm.
TEST_F(CheckCopy, EachBreakageIsReportedWithFileAndPath) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(Json&)> edit;
        const char* expected;  // a part of one error line
    };
    // Several expected texts hold counts taken from the shipped content and change with it. Level
    // 6 has 9 elements for 9 spawn points, so one more gives 10 against 9. Level 47 has 18, so the
    // added one is index 18, and its value 7 is past the 5 templates, 0 to 4. Erasing entry 90 of
    // 91 placements leaves 90.
    const Case cases[] = {
        {"bad field value", "scenes/1.json",
         [](Json& j) { j["objects"][0]["components"][2]["fields"]["score_text_obj"] = 42; },
         "scenes/1.json: /HUD: component InGameGUI: field 'score_text_obj'"},
        {"unknown type", "templates/blocker.json",
         [](Json& j) {
             // The doubled braces build an object with the single key "type", which is then added
             // to the array of components.
             j["root"]["children"][0]["components"].push_back({{"type", "NoSuchPart"}});
         },
         "templates/blocker.json: /Blocker/Wall: component NoSuchPart: unknown component type"},
        {"unreachable score", "templates/env_level_3.json", [](Json& j) { record_of(j)["require_score"] = 120; },
         "templates/env_level_3.json: /Env3: component array_start_pos: require_score 120: cannot be reached with 10 "
         "bullets"},
        {"no required score", "templates/env_level_2.json", [](Json& j) { record_of(j)["require_score"] = 0; },
         "/Env2: component array_start_pos: require_score 0"},
        {"part of a second", "templates/env_level_4.json", [](Json& j) { record_of(j)["total_time"] = 45.5; },
         "/Env4: component array_start_pos: total_time 45.5"},
        {"star after the level time", "templates/env_level_5.json", [](Json& j) { record_of(j)["star_time"] = 150; },
         "/Env5: component array_start_pos: star_time 150"},
        {"too few spawn points", "templates/env_level_6.json",
         [](Json& j) { record_of(j)["level_elements"].push_back(1); },
         "/Env6: component array_start_pos: level_elements places 10 objects but array_enemy_pos has 9 spawn points"},
        {"soldier short of clips", "templates/enemy_soldier.json",
         [](Json& j) { j["root"]["components"][0]["fields"]["animations"].erase(7); },
         "templates/enemy_soldier.json: /Soldier: component enemy_controller: 'animations': names 7 clips; a soldier "
         "needs 8"},
        {"paratrooper with no clips", "templates/enemy_paratrooper.json",
         [](Json& j) { j["root"]["components"][0]["fields"].erase("animations"); },
         "templates/enemy_paratrooper.json: /Soldier: component enemy_controller: 'animations': names 0 clips"},
        {"missing picture", "scenes/1.json",
         [](Json& j) {
             // The indices follow the path in the expected text, /HUD, ZoomPanel, Scope, Sight,
             // and then its second component, the Image. Reordering any of these in the scene
             // moves the edit elsewhere.
             j["objects"][0]["children"][0]["children"][0]["children"][0]["components"][1]["fields"]["sprite"] = "nope";
         },
         "scenes/1.json: /HUD/ZoomPanel/Scope/Sight: component Image: 'sprite': no picture textures/nope.png"},
        {"bad render settings", "scenes/1.json", [](Json& j) { j["render"]["fog_density"] = "thick"; },
         "scenes/1.json: render: field 'fog_density'"},
        {"template index past the list", "templates/env_level_47.json",
         [](Json& j) { record_of(j)["level_elements"].push_back(7); },
         "templates/env_level_47.json: component array_start_pos: level_elements[18] 7: past the 5 templates of "
         "prefabs_enemy_objs"},
        {"template slot left empty", "scenes/1.json", [](Json& j) { starter_of(j)["prefabs_enemy_objs"][2] = nullptr; },
         "] 2: prefabs_enemy_objs[2] holds no template"},
        {"level without a placement", "scenes/1.json", [](Json& j) { starter_of(j)["env_array_pos"].erase(90); },
         "scenes/1.json: /HUD: component game_starter: env_array has 91 entries but env_array_pos has 90"},
        {"level template missing", "scenes/1.json",
         [](Json& j) { starter_of(j)["env_array"][12] = "@template:env_level_missing"; }, "env_level_missing.json"},
        // The level scene only looks a level's environment up; the check still reads each one.
        {"level environment broken", "templates/env_level_60.json",
         [](Json& j) { j["root"]["components"].push_back({{"type", "NoSuchPart"}}); },
         "templates/env_level_60.json: /Env60: component NoSuchPart: unknown component type"},
        {"announcer and guided shot on one object", "scenes/1.json",
         [](Json& j) {
             // No throw here if the Announcer is gone: the copy would stay unbroken, and the
             // assertion below that errors exist would catch it.
             for (Json& o : j["objects"])
                 if (o["name"] == "Announcer") o["components"].push_back({{"type", "guided_golden_shot"}});
         },
         "scenes/1.json: /Announcer: interactive_sound_player and guided_golden_shot both answer play_golden_shot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckReport r = check_content(broken_copy(c.file, c.edit));
        // An assertion, so the first case that goes unreported ends the test and the cases after
        // it are not run.
        ASSERT_FALSE(r.errors.empty());
        EXPECT_NE(joined(r).find(c.expected), std::string::npos) << joined(r);
        EXPECT_NE(joined(r).find(dir_.string()), std::string::npos) << "files are named where they are";
    }
}

TEST_F(CheckCopy, ABrokenLanguageFileIsReported) {
    // The first text is well-formed but its ID is not a number; the second has a numeric ID but
    // never closes its elements.
    for (const char* xml : {"<Language ID=\"five\" LANG=\"x\"/>", "<Language ID=\"5\"><t key=\"a\">"}) {
        fs::remove_all(dir_);
        fs::copy(kShipped, dir_, fs::copy_options::recursive);
        // Replaces the whole file. broken_copy cannot serve here because it parses the file as
        // JSON.
        std::ofstream(dir_ / "lang" / "arabic.xml") << xml;
        const CheckReport r = check_content(dir_);
        // Exactly one error: a broken language file must not set off others. It also guards the
        // access to errors[0] below.
        ASSERT_EQ(r.errors.size(), 1u) << joined(r);
        EXPECT_NE(r.errors[0].find((dir_ / "lang" / "arabic.xml").string()), std::string::npos) << r.errors[0];
    }
}

// An object of a scene or template file by name, searched depth first.
[[nodiscard]] Json* named(Json& objects, const std::string& name) {
    // An object is tested before its children, and its children before the next sibling, so the
    // first match in file order wins when names repeat. The pointer leads into the given JSON;
    // null means no object has the name.
    for (Json& o : objects) {
        if (o.value("name", "") == name) return &o;
        // Asking first matters, because operator[] on a JSON that can be changed adds a missing
        // key, and a null "children" would end up in the written copy.
        if (o.contains("children"))
            if (Json* found = named(o["children"], name)) return found;
    }
    return nullptr;
}

// Gives the fields of the first component of that type on this object alone. As in starter_of, a
// missing one throws, so the edit cannot be lost silently.
[[nodiscard]] Json& fields_of(Json& object, const std::string& type) {
    for (Json& c : object["components"])
        if (c.value("type", "") == type) return c["fields"];
    throw std::runtime_error("no " + type);
}

TEST_F(CheckCopy, WavesSpawnersAndLaunchersThatLeaveNothingToDrawFromAreRefused) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(Json&)> edit;
        const char* expected;
    };
    // The return type has to be spelled out as a reference. Left to deduction the lambda would
    // return a copy, and the cases would edit that instead of the file. The spawner is expected on
    // the last child of the template's root.
    const auto waves = [](Json& j) -> Json& { return fields_of(j["root"]["children"].back(), "enemy_spawner"); };
    const auto holder = [](Json& j) -> Json& {
        return fields_of(*named(j["objects"], "Launchers"), "WeaponController");
    };
    // A wave has from 3 to max_of_wave - 1 soldiers, so 3 gives the empty range 3 to 2, 0 gives 3
    // to -1, and 4 is the smallest value that leaves a size to draw.
    const Case cases[] = {
        {"wave size range empty", "templates/env_level_6.json", [&](Json& j) { waves(j)["max_of_wave"] = 3; },
         "/Env6/Waves: component enemy_spawner: max_of_wave 3: a wave has 3 to max_of_wave - 1 soldiers"},
        {"wave size range inverted", "templates/env_level_7.json", [&](Json& j) { waves(j)["max_of_wave"] = 0; },
         "/Env7/Waves: component enemy_spawner: max_of_wave 0"},
        {"no spawn points", "templates/env_level_8.json",
         [](Json& j) {
             // Both lists are emptied, so that the copy does not also place more objects than it
             // has spawn points, which is an error of its own.
             record_of(j)["array_enemy_pos"] = Json::array();
             record_of(j)["level_elements"] = Json::array();
         },
         "/Env8/Waves: component enemy_spawner: the level record's array_enemy_pos is empty"},
        {"no drop radius", "templates/blocker.json",
         [](Json& j) {
             j["root"]["components"].push_back({{"type", "Spawner"}, {"fields", {{"Radiun", 0}}}});
         },
         "templates/blocker.json: /Blocker: component Spawner: Radiun 0"},
        {"one launcher model", "scenes/1.json", [&](Json& j) { holder(j)["weapon_models"].erase(1); },
         "/Launchers: component WeaponController: 'weapon_models': names 1 models"},
        {"no launchers", "scenes/1.json", [&](Json& j) { holder(j)["WeaponLists"] = Json::array(); },
         "/Launchers: component WeaponController: 'WeaponLists': empty"},
        {"negative spread", "scenes/1.json",
         [](Json& j) { fields_of(*named(j["objects"], "Gun"), "WeaponLauncher")["Spread"] = -2; },
         "/Launchers/Gun: component WeaponLauncher: Spread -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckReport r = check_content(broken_copy(c.file, c.edit));
        EXPECT_NE(joined(r).find(c.expected), std::string::npos) << joined(r);
    }
}

// `brenvale check` as a child process: its output and exit status.
struct CheckRun {
    // Stays -1 when the command could not be started or did not exit normally, a value no test
    // here expects.
    int status = -1;
    std::string out;
};

// The arguments become part of a shell command line, so the shell splits them at spaces: a path
// given here must hold no spaces or shell characters. Standard error is dropped, and out holds
// standard output alone.
[[nodiscard]] CheckRun brenvale_check(const std::string& args) {
    const std::string command = BV_BINARY_DIR "/brenvale check " + args + " 2>/dev/null";
    CheckRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads to the end of the output before pclose, so the child is not cut off while still
    // writing. fread adds no terminator, hence the append with a length.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS takes the 2 out. A child ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST_F(CheckCopy, CommandExitStatusTellsTheOutcome) {
    const CheckRun good = brenvale_check("");
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_NE(good.out.find("files, no errors"), std::string::npos) << good.out;

    // Cutting the bullets to 2 puts the level's required score out of reach, so the error expected
    // below names require_score and not the field that was edited.
    const fs::path bad = broken_copy("templates/env_level_7.json", [](Json& j) { record_of(j)["total_bullets"] = 2; });
    const CheckRun broken = brenvale_check("--content " + bad.string());
    EXPECT_EQ(broken.status, 2);  // as a run refuses the same content
    EXPECT_NE(broken.out.find("env_level_7.json: /Env7: component array_start_pos: require_score"), std::string::npos)
        << broken.out;

    // An option without its value, a folder that does not exist, an option check does not take,
    // and one given twice. They end in the same status as broken content, so the status alone does
    // not tell the two apart.
    for (const char* args : {"--content", "--content /no/such/folder", "--frames 3", "--content . --content ."})
        EXPECT_EQ(brenvale_check(args).status, 2) << args;
}

}  // namespace
}  // namespace bv
