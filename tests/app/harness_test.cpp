// The headless harness, mostly through the real `brenvale` executable as a child process: the
// trace and dump formats, reproducibility, settings flags, input actions and refused runs.
#include "app/harness.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/codec.h"
#include "support/child_run.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

using test::ChildRun;
using test::read_text;

// Fixture for the tests that start the executable. SetUp gives a test an empty folder of its own,
// the helpers write inputs there and read the trace and dump back, and TearDown deletes it. The
// child has exited by the time its output is read, so a test works on finished files.
class HarnessRun : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together keep the folders of two tests in one process apart. A slash
        // in either name would turn into a nested folder, so the loop below replaces it with an
        // underscore.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes that run side by side from sharing a folder.
        dir_ = fs::temp_directory_path() / ("bv_harness_" + name + "_" + std::to_string(getpid()));
        // A killed run can leave its folder behind and process ids come round again, so old
        // contents go first. Otherwise stored settings or an old dump could leak into this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The overload that takes an error code does not throw, so a failed clean-up does not fail
        // a test whose checks passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    [[nodiscard]] std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Binary mode writes the bytes as given. The stream is a temporary, so it is flushed and
    // closed at the end of the statement, before a child can open the file.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // Runs build/<preset>/brenvale with the arguments; stdout and stderr are collected.
    [[nodiscard]] ChildRun brenvale(const std::vector<std::string>& args,
                                    const std::vector<std::string>& env = {}) const {
        return test::run_brenvale(args, dir_, env);
    }

    // `run --scene harness` with its own data folder, plus the given flags.
    [[nodiscard]] ChildRun run_harness_scene(const std::vector<std::string>& extra) const {
        // The data folder lasts for the whole test, not for one run, so a second call sees the
        // settings the first one stored. A test that needs a fresh start must delete "data"
        // itself, as the reproducibility test does.
        std::vector<std::string> args{"run", "--scene", "harness", "--data-dir", path("data")};
        args.insert(args.end(), extra.begin(), extra.end());
        return brenvale(args);
    }

    [[nodiscard]] Json read_dump(const std::string& name) const {
        // With exceptions off, bad JSON comes back as a discarded value, so the failure can name
        // the file. A missing dump should end up here as well, as there is no JSON to parse.
        Json dump = Json::parse(read_text(dir_ / name), nullptr, false);
        EXPECT_FALSE(dump.is_discarded()) << name << " is not JSON";
        return dump;
    }

    // The trace holds one JSON document per line, so it is split on newlines and parsed piece by
    // piece. A blank line in the middle would count as a failure; the newline that ends the last
    // line adds no extra entry.
    [[nodiscard]] std::vector<Json> read_trace(const std::string& name) const {
        std::vector<Json> lines;
        std::istringstream in(read_text(dir_ / name));
        for (std::string line; std::getline(in, line);) {
            Json j = Json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "trace line is not JSON: " << line;
            lines.push_back(std::move(j));
        }
        return lines;
    }

    fs::path dir_;
};

// Returns a pointer into the dump, or null when no object has that path. The dump must outlive the
// pointer, so pass a named variable and not the result of read_dump directly.
[[nodiscard]] const Json* find_object(const Json& dump, const std::string& path) {
    for (const Json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// Copies the fields of the first component of that type. If the object or the component is missing
// the result is JSON null, and indexing a non-const null gives null again, so the caller's
// comparison fails instead of crashing.
[[nodiscard]] Json component_fields(const Json& dump, const std::string& path, const std::string& type) {
    const Json* o = find_object(dump, path);
    if (!o) return nullptr;
    for (const Json& c : (*o)["components"])
        if (c["type"] == type) return c["fields"];
    return nullptr;
}

// Signed and unsigned JSON numbers are both ints here.
[[nodiscard]] std::string value_kind(const Json& v) {
    // The integer test is true for unsigned values too. The library's own type name would call
    // both integers and floats "number", which is why they are told apart here first.
    if (v.is_number_integer()) return "int";
    if (v.is_number_float()) return "float";
    return v.type_name();
}

TEST_F(HarnessRun, TraceAndDumpFollowTheirFormats) {
    // Thirty frames at the default 60 per second make half a second, and the expected time, ticks
    // and pings further down all follow from that. Changing the frame count means working them out
    // again.
    ChildRun run = run_harness_scene({"--frames", "30", "--trace", path("trace.jsonl"), "--dump", path("dump.json")});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<Json> trace = read_trace("trace.jsonl");
    ASSERT_FALSE(trace.empty());
    // Collects the kinds seen. The branches in the loop check a kind only when it turns up, so
    // without this set a trace lacking settings or logs would pass.
    std::set<std::string> kinds;
    for (const Json& line : trace) {
        ASSERT_TRUE(line.is_object());
        EXPECT_TRUE(line["frame"].is_number_integer()) << line;
        EXPECT_TRUE(line["time"].is_number()) << line;
        ASSERT_TRUE(line["kind"].is_string()) << line;
        std::string kind = line["kind"];
        kinds.insert(kind);
        if (kind == "message") {
            for (const char* key : {"from", "to", "name", "arg"}) EXPECT_TRUE(line.contains(key)) << line;
        } else if (kind == "setting") {
            EXPECT_TRUE(line["key"].is_string()) << line;
            EXPECT_TRUE(line.contains("value")) << line;
        } else if (kind == "log") {
            EXPECT_TRUE(line["text"].is_string()) << line;
        }
    }
    // The scene has to produce at least one line of these five kinds within the 30 frames.
    for (const char* kind : {"message", "invoke", "log", "setting", "scene"}) EXPECT_TRUE(kinds.contains(kind)) << kind;

    // The routine's log line and setting arrive in the order the routine runs them.
    auto at = [&](auto pred) { return std::find_if(trace.begin(), trace.end(), pred) - trace.begin(); };
    // The lambda looks at "text" only after the kind has matched, since lines of other kinds need
    // not have that key and indexing a const object with a missing key is undefined.
    auto resumed = at([](const Json& l) {
        return l["kind"] == "log" && l["text"].get<std::string>().find("routine resumed") != std::string::npos;
    });
    auto stage = at([](const Json& l) { return l["kind"] == "setting" && l["key"] == "harness_stage"; });
    // When nothing matches, the position equals the size of the trace. Both positions are checked
    // before use, as trace[stage] would otherwise read past the end.
    ASSERT_LT(resumed, static_cast<long>(trace.size()));
    ASSERT_LT(stage, static_cast<long>(trace.size()));
    EXPECT_LT(resumed, stage);
    EXPECT_EQ(trace[stage]["value"], 3);

    Json dump = read_dump("dump.json");
    for (const char* key : {"frame", "time", "time_scale", "scene", "objects", "statics", "settings"})
        EXPECT_TRUE(dump.contains(key)) << key;
    EXPECT_EQ(dump["frame"], 30);
    // 30 / 60 = 0.5; the tolerance leaves room for rounding in the clock.
    EXPECT_NEAR(dump["time"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(dump["time_scale"], 1.0);
    EXPECT_EQ(dump["scene"], "harness");
    EXPECT_TRUE(dump["statics"].is_object());
    EXPECT_EQ(dump["settings"]["harness_stage"], 3);

    for (const char* p : {"/Idle", "/Harness", "/Harness/Counter"}) {
        const Json* o = find_object(dump, p);
        // Fatal on null, because the next lines dereference the pointer. It also covers the
        // unguarded look-ups of the same paths after the loop.
        ASSERT_NE(o, nullptr) << p;
        for (const char* key : {"path", "name", "tag", "layer", "active", "position", "rotation_euler", "components"})
            EXPECT_TRUE(o->contains(key)) << p << " lacks " << key;
        for (const Json& c : (*o)["components"]) {
            EXPECT_TRUE(c["type"].is_string());
            EXPECT_TRUE(c["enabled"].is_boolean());
            EXPECT_TRUE(c["fields"].is_object());
        }
    }
    const Json& counter = *find_object(dump, "/Harness/Counter");
    EXPECT_EQ(counter["name"], "Counter");
    EXPECT_EQ(counter["tag"], "counter");
    EXPECT_EQ(counter["position"], Json::array({0.0, 1.0, 2.0}));
    // An inactive object is still listed in the dump, with its active flag false.
    EXPECT_EQ((*find_object(dump, "/Idle"))["active"], false);

    Json driver = component_fields(dump, "/Harness", "HarnessDriver");
    EXPECT_EQ(driver["ticks"], 4);  // every 0.1 s from its start in frame 1, until 0.5 s
    EXPECT_EQ(driver["stage"], 3);
    // A reference to another object is dumped as "@" followed by its path, which tells it from
    // plain text.
    EXPECT_EQ(driver["target"], "@/Harness/Counter");
    // The counter has been pinged as many times as its driver has ticked.
    EXPECT_EQ(component_fields(dump, "/Harness/Counter", "HarnessCounter")["pings"], 4);
}

TEST_F(HarnessRun, RunLengthFollowsFramesOrSecondsAtTheFrameRate) {
    struct Case {
        std::vector<std::string> flags;
        int frames;
    };
    // Without flags a run lasts 60 frames. Seconds are multiplied by the frame rate: 0.1 x 60 = 6
    // and 0.5 x 30 = 15. Zero frames is a valid length that still writes a dump.
    const Case cases[] = {
        {{}, 60},
        {{"--frames", "7"}, 7},
        {{"--frames", "0"}, 0},
        {{"--seconds", "0.1"}, 6},
        {{"--seconds", "0.5", "--fps", "30"}, 15},
    };
    for (const Case& c : cases) {
        std::vector<std::string> flags = c.flags;
        // The same dump path serves all the cases, so each run has to replace the dump of the one
        // before; a stale file would show the previous frame count.
        flags.insert(flags.end(), {"--dump", path("dump.json")});
        ChildRun run = run_harness_scene(flags);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_dump("dump.json")["frame"], c.frames) << testing::PrintToString(c.flags);
    }
}

TEST_F(HarnessRun, SameSeedAndInputGiveIdenticalBytes) {
    write("input.json", R"([
        {"t": 0.05, "touch": "down", "finger": 0, "x": 640, "y": 400},
        {"t": 0.10, "send": "tag:counter", "message": "add", "arg": 4},
        {"t": 0.15, "touch": "up", "finger": 0, "x": 640, "y": 400}
    ])");
    std::string first_trace, first_dump;
    for (int i = 0; i < 2; ++i) {
        // The same data folder each time, empty again, so nothing differs but the run itself.
        fs::remove_all(dir_ / "data");
        // 40 frames last about 0.67 s, enough for the last action at 0.15 s to take effect. Both
        // passes use the same paths, so the command lines are identical too.
        ChildRun run = run_harness_scene({"--seed", "7", "--frames", "40", "--input", path("input.json"), "--trace",
                                          path("trace.jsonl"), "--dump", path("dump.json")});
        ASSERT_EQ(run.status, 0) << run.err;
        if (i == 0) {
            // The second pass overwrites these files, so the first results are kept in memory for
            // the comparison.
            first_trace = read_text(dir_ / "trace.jsonl");
            first_dump = read_text(dir_ / "dump.json");
            // Two empty traces would also be equal, so an empty one is ruled out here.
            ASSERT_FALSE(first_trace.empty());
        } else {
            EXPECT_EQ(read_text(dir_ / "trace.jsonl"), first_trace);
            EXPECT_EQ(read_text(dir_ / "dump.json"), first_dump);
        }
    }
}

TEST_F(HarnessRun, SetFlagsWriteTypedSettingsBeforeTheSceneLoads) {
    // Mixes guessed and forced types. --set turns 500 and -3 into integers and 0.75 into a float,
    // and leaves "yes", "1.2.3" and an empty value as text. --set-string keeps "000" and "2.5" as
    // text, which --set would read as numbers.
    ChildRun run = run_harness_scene({"--frames",
                                      "2",
                                      "--dev",
                                      "--level",
                                      "4",
                                      "--set",
                                      "total_coins=500",
                                      "--set",
                                      "debt=-3",
                                      "--set",
                                      "volume=0.75",
                                      "--set",
                                      "Music=yes",
                                      "--set",
                                      "version=1.2.3",
                                      "--set",
                                      "empty=",
                                      "--set-string",
                                      "stars_value1=000",
                                      "--set-string",
                                      "named=2.5",
                                      "--trace",
                                      path("trace.jsonl"),
                                      "--dump",
                                      path("dump.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    Json settings = read_dump("dump.json")["settings"];

    struct Case {
        const char* key;
        Json value;
    };
    // dev_build is not among the assignments: it comes from --dev, which stores the integer 1. The
    // float 0.75 is exact in binary, so comparing it for equality holds.
    const Case cases[] = {
        {"total_coins", 500}, {"debt", -3},     {"volume", 0.75},        {"Music", "yes"}, {"version", "1.2.3"},
        {"empty", ""},        {"dev_build", 1}, {"stars_value1", "000"}, {"named", "2.5"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(settings.contains(c.key)) << c.key;
        EXPECT_EQ(settings[c.key], c.value) << c.key;
        // The JSON library treats 1 and 1.0 as equal, so a setting stored with the wrong number
        // type would pass the value check alone.
        EXPECT_EQ(value_kind(settings[c.key]), value_kind(c.value)) << c.key;
    }

    // Written before the scene: every one of them precedes the scene line.
    std::vector<Json> trace = read_trace("trace.jsonl");
    // The first scene line marks the load. It must exist, or the loop below would run over the
    // whole trace and the order would not be tested.
    auto scene = std::find_if(trace.begin(), trace.end(), [](const Json& l) { return l["kind"] == "scene"; });
    ASSERT_NE(scene, trace.end());
    std::set<std::string> before;
    for (auto it = trace.begin(); it != scene; ++it)
        if ((*it)["kind"] == "setting") before.insert((*it)["key"].get<std::string>());
    for (const Case& c : cases) EXPECT_TRUE(before.contains(c.key)) << c.key;

    // --level goes through the game's level choice, as the level selection does.
    EXPECT_EQ(read_dump("dump.json")["statics"]["GameManager.level_no"], 4);
}

TEST_F(HarnessRun, InputActionsReachTheHarnessComponents) {
    // The list is deliberately out of time order, and reports refer to a position in it counted
    // from 0: 17 is the message to /Idle, 18 and 20 are the presses that fail, 21 is /Nowhere.
    // Inserting an action above them shifts the numbers expected below.
    write("input.json", R"([
        {"t": 0,    "send": "/Harness/Counter", "message": "add", "arg": 5},
        {"t": 0.1,  "send": "tag:counter", "message": "add", "arg": 7},
        {"t": 0.1,  "send": "type:HarnessCounter", "message": "add", "arg": 11},
        {"t": 0.2,  "send": "type:HarnessCounter", "message": "set_scale", "arg": 2},
        {"t": 0.2,  "send": "tag:counter", "message": "set_text", "arg": "hello"},
        {"t": 0.2,  "send": "/Harness/Counter", "message": "move_to", "arg": [3, 4, 5]},
        {"t": 0.2,  "send": "/Harness/Counter", "message": "hold", "arg": {"object": "/Harness"}},
        {"t": 0.2,  "send": "/Harness/Counter", "message": "set_flag", "arg": true},
        {"t": 0,    "send": "/Harness/Counter", "message": "note_frame"},
        {"t": 0.5,  "send": "/Harness/Counter", "message": "note_frame"},
        {"t": 0.51, "send": "/Harness/Counter", "message": "note_frame"},
        {"t": 0.05, "touch": "down", "finger": 0, "x": 640, "y": 400},
        {"t": 0.1,  "touch": "move", "finger": 0, "x": 650, "y": 400},
        {"t": 0.15, "touch": "up", "finger": 0, "x": 650, "y": 400},
        {"t": 0.2,  "key": "f", "state": "down"},
        {"t": 0.25, "key": "f", "state": "up"},
        {"t": 0.3,  "scroll": -1.5},
        {"t": 0.3,  "send": "/Idle", "message": "add", "arg": 100},
        {"t": 0.3,  "press": "/Harness/NoSuchButton"},
        {"t": 0.3,  "press": "/Harness/Button"},
        {"t": 0.3,  "press": "/Harness/Counter"},
        {"t": 0.3,  "send": "/Nowhere", "message": "add", "arg": 1},
        {"t": 99,   "send": "/Harness/Counter", "message": "add", "arg": 1000}
    ])");
    // 40 frames end at about 0.67 s, so the action at t = 99 never comes due. It is counted in the
    // closing report and its 1000 must not show in the total.
    ChildRun run = run_harness_scene(
        {"--frames", "40", "--input", path("input.json"), "--trace", path("trace.jsonl"), "--dump", path("dump.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    Json dump = read_dump("dump.json");

    Json counter = component_fields(dump, "/Harness/Counter", "HarnessCounter");
    // One addition by path, one by tag and one by type make 23. A look-up that reached the counter
    // twice, or missed it, would change the sum.
    EXPECT_EQ(counter["total"], 5 + 7 + 11);
    EXPECT_EQ(counter["scale"], 2.0);
    EXPECT_EQ(counter["text"], "hello");
    // The argument {"object": "/Harness"} arrives as a reference to the object, not as text or a
    // JSON object, and so is dumped with the "@" mark.
    EXPECT_EQ(counter["held"], "@/Harness");
    EXPECT_EQ(counter["flag"], true);
    // Due by the end of frame k (k / 60 s): t = 0 before frame 1, 0.5 before frame 30, 0.51 before 31.
    EXPECT_EQ(counter["noted_frames"], Json::array({0, 29, 30}));
    EXPECT_EQ(counter["clicks"], 1);
    EXPECT_EQ(counter["touches_began"], 1);
    EXPECT_EQ(counter["keys_pressed"], 1);
    EXPECT_EQ(counter["scroll_total"], -1.5);
    EXPECT_EQ((*find_object(dump, "/Harness/Counter"))["position"], Json::array({3.0, 4.0, 5.0}));
    // Tag and type look-ups skip the inactive counter; a message to it by path is dropped.
    EXPECT_EQ(component_fields(dump, "/Idle", "HarnessCounter")["total"], 0);

    // Targets that are missing are reported with the action's index in the file; the run goes on.
    for (const char* fragment : {"input action 17", "inactive", "input action 18: no object at /Harness/NoSuchButton",
                                 "input action 20: /Harness/Counter was not pressed", "input action 21", "/Nowhere",
                                 "1 input actions are timed after the end"})
        EXPECT_NE(run.err.find(fragment), std::string::npos) << fragment << "\n" << run.err;

    // The argument 5 singles out the first message, as the other additions carry 7, 11, 100 and
    // 1000. It is due at t = 0, before the first frame, so its line says frame 0, and its sender
    // is null because it comes from the input file and not from an object.
    bool traced = false;
    for (const Json& l : read_trace("trace.jsonl"))
        if (l["kind"] == "message" && l["name"] == "add" && l["to"] == "/Harness/Counter" && l["arg"] == 5)
            traced = l["frame"] == 0 && l["from"].is_null();
    EXPECT_TRUE(traced);
}

TEST_F(HarnessRun, RefusedRunsExitWithStatus2AndSayWhy) {
    // Cut off before the closing brace and bracket, so this one fails as JSON. The two files below
    // parse well and are refused for what they contain.
    write("broken.json", R"([{"t": 0, "send": "/Harness", "message": "add")");
    // The first action is valid, so the error must name action 1 and not simply the start of the
    // list.
    write("unknown.json", R"([{"t": 0, "scroll": 1}, {"t": 0.5, "jump": true}])");
    write("notype.json", R"([{"t": 0, "send": "type:NoSuchType", "message": "add"}])");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> reasons;
    };
    const std::string broken = path("broken.json");
    // The expected texts are fragments, and a case passes only if its error output holds all of
    // them. 99999999999 is made of digits alone but does not fit a 32-bit integer, so it is
    // refused rather than stored as text.
    const Case cases[] = {
        {{"run", "--scene", "harness", "--bogus"}, {"unknown option --bogus", "usage:"}},
        {{"--bogus"}, {"unknown option --bogus", "usage:"}},
        {{"fly"}, {"unknown command", "usage:"}},
        {{"run", "--frames", "3"}, {"--scene"}},
        {{"run", "--scene", "no_such_scene", "--data-dir", path("data")}, {"no_such_scene"}},
        {{"run", "--scene", "harness", "--input", broken, "--data-dir", path("data")}, {broken, "JSON"}},
        {{"run", "--scene", "harness", "--input", path("unknown.json")},
         {"unknown.json", "action 1", "unknown action"}},
        {{"run", "--scene", "harness", "--input", path("notype.json")}, {"action 0", "NoSuchType"}},
        {{"run", "--scene", "harness", "--input", path("missing.json")}, {"missing.json"}},
        {{"run", "--scene", "harness", "--set", "novalue"}, {"--set", "key=value"}},
        {{"run", "--scene", "harness", "--set", "=5"}, {"--set", "key=value"}},
        {{"run", "--scene", "harness", "--set", "coins=99999999999"}, {"--set", "out of range"}},
        {{"run", "--scene", "harness", "--frames", "3", "--seconds", "1"}, {"--frames", "--seconds"}},
        {{"run", "--scene", "harness", "--frames", "many"}, {"--frames"}},
        {{"run", "--scene", "harness", "--fps", "0"}, {"--fps"}},
        {{"run", "--scene", "harness", "--trace"}, {"--trace needs a value"}},
        {{"run", "--scene", "harness", "--dump", path("no/such/folder/dump.json")}, {"dump"}},
    };
    for (const Case& c : cases) {
        // Calls the executable directly, since several cases leave out or misplace the very
        // arguments that run_harness_scene would supply.
        ChildRun run = brenvale(c.args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(c.args) << "\n" << run.err;
        for (const std::string& reason : c.reasons)
            EXPECT_NE(run.err.find(reason), std::string::npos)
                << testing::PrintToString(c.args) << " lacks \"" << reason << "\":\n"
                << run.err;
    }
}

// Input files are read within a cap; the trace and the dump appear whole or not at all, and a
// write that fails (a full disk) fails the run with the reason.
TEST_F(HarnessRun, FilesAreCappedWrittenWholeAndWriteFailuresFailTheRun) {
    fs::create_directories(dir_ / "a_folder");
    // 200,000 bytes are far below the 16 MB size limit, so only the depth limit can refuse this
    // file. It must do so with a message, where unbounded recursion could exhaust the stack.
    write("deep.json", std::string(100000, '[') + std::string(100000, ']'));
    struct Case {
        std::vector<std::string> flags;
        int status;
        std::vector<std::string> reasons;
    };
    // /dev/zero never ends, so the cap has to work while reading. /dev/full opens normally and
    // fails on writing, so the run gets under way and ends with status 1; paths that can be
    // rejected up front give status 2.
    const Case cases[] = {
        {{"--input", "/dev/zero"}, 2, {"/dev/zero is larger than 16 MB"}},
        {{"--input", path("a_folder")}, 2, {"a_folder is a folder"}},
        {{"--input", path("deep.json")}, 2, {"deep.json: values nest deeper than 16 levels"}},
        {{"--trace", "/dev/full"}, 1, {"the trace file", "/dev/full", "the disk is full"}},
        {{"--dump", "/dev/full"}, 1, {"the dump file", "/dev/full", "the disk is full"}},
        {{"--dump", path("a_folder")}, 2, {"a_folder: it is a folder"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> flags{"--frames", "3"};
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        ChildRun run = run_harness_scene(flags);
        EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.flags) << "\n" << run.err;
        for (const std::string& reason : c.reasons)
            EXPECT_NE(run.err.find(reason), std::string::npos) << "lacks \"" << reason << "\":\n" << run.err;
        // An expected failure must be reported as such and not fall through to a catch-all
        // message.
        EXPECT_EQ(run.err.find("internal error"), std::string::npos) << run.err;
    }

    // A run refused after the files were opened leaves the old dump as it was and no new trace.
    write("dump.json", "old dump\n");
    ChildRun failed = brenvale({"run", "--scene", "no_such_scene", "--data-dir", path("data"), "--dump",
                                path("dump.json"), "--trace", path("trace.jsonl")});
    EXPECT_EQ(failed.status, 2) << failed.err;
    EXPECT_EQ(read_text(dir_ / "dump.json"), "old dump\n");
    // The trace of a failed run is kept, as it shows what happened.
    EXPECT_TRUE(fs::exists(dir_ / "trace.jsonl"));
    // Names with ".tmp-" are unfinished output. The folder has also served the cases above, so
    // leftovers from their failed runs would show up here too.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// --set-string takes any bytes; the dump shows those that are not UTF-8 as \xNN.
TEST_F(HarnessRun, StoredTextThatIsNotUtf8IsEscapedInTheDump) {
    // The bytes c3 a9 are a valid UTF-8 "é"; ff and fe can never occur in UTF-8. One value thus
    // tests both that good text is kept and that bad bytes are escaped.
    ChildRun first = run_harness_scene({"--frames", "1", "--set-string", "name=caf\xc3\xa9 \xff\xfe end"});
    ASSERT_EQ(first.status, 0) << first.err;
    // Stored now: every later run's dump holds it too.
    ChildRun later = run_harness_scene({"--frames", "1", "--dump", path("dump.json")});
    ASSERT_EQ(later.status, 0) << later.err;
    // Parsing throws on invalid JSON, and the library rejects raw bytes that are not UTF-8, so an
    // unescaped ff would already fail the test here.
    const Json dump = Json::parse(read_text(dir_ / "dump.json"));
    // The doubled backslash means the dump holds the four characters \xFF as text, while the é
    // comes back as its original two bytes.
    EXPECT_EQ(dump["settings"]["name"], "caf\xc3\xa9 \\xFF\\xFE end");
}

TEST_F(HarnessRun, HelpPrintsUsageAndAPlainStartPlaysOrFallsBackToTheAutoplayer) {
    ChildRun help = brenvale({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("run --scene NAME"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--set-string"), std::string::npos) << help.out;

    ChildRun run_help = brenvale({"run", "--help"});
    EXPECT_EQ(run_help.status, 0);
    EXPECT_NE(run_help.out.find("--input FILE"), std::string::npos) << run_help.out;

    ChildRun demo = brenvale({"demo"});
    EXPECT_EQ(demo.status, 0) << demo.err;
    EXPECT_NE(demo.out.find("demo"), std::string::npos) << demo.out;

    // A video driver that cannot open a window stands for a machine without a display: the
    // plain start says so, and the autoplayer plays level 1 headless and pictures its aim.
    ChildRun plain = brenvale({"--scope", path("scope.png")}, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    // The fallback must announce itself before the result of the autoplayer's level counts for
    // anything.
    EXPECT_NE(plain.out.find("no display: "), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("won level 1: "), std::string::npos) << plain.out;
    // file_size throws if the picture is missing, which also fails the test; the lower bound
    // catches an empty or cut-off one.
    EXPECT_GT(fs::file_size(path("scope.png")), 1000u);
}

// ---------------------------------------------------------------------------------------------
// In process: the parsing that the command line and input files go through.

TEST(Harness, SetValuesTakeTheirTypeFromTheirText) {
    struct Case {
        const char* text;
        SettingValue value;
    };
    // An optional minus and digits give an integer, and a decimal point among the digits gives a
    // float. Leading zeros are lost, so "007" becomes 7. A plus sign, an exponent without a point,
    // or stray letters leave the value as text.
    const Case cases[] = {
        {"500", 500},
        {"-3", -3},
        {"007", 7},
        {"0.75", 0.75f},
        {"-2.5", -2.5f},
        {".5", 0.5f},
        {"yes", std::string("yes")},
        {"1.2.3", std::string("1.2.3")},
        {"-", std::string("-")},
        {"1e5", std::string("1e5")},
        {"+4", std::string("+4")},
        {"", std::string("")},
        {"nan.", std::string("nan.")},
        {"12a", std::string("12a")},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_setting_value(c.text), c.value) << c.text;

    // One above the largest 32-bit integer, and a number with a point that is beyond a float's
    // range of about 3.4e38. Both look like numbers, so they are refused instead of turning into
    // text; the largest integer itself is still accepted below.
    EXPECT_THROW((void)parse_setting_value("2147483648"), HarnessError);
    EXPECT_THROW((void)parse_setting_value("1.0e99"), HarnessError);
    EXPECT_EQ(parse_setting_value("2147483647"), SettingValue(2147483647));

    // Only the first equals sign separates key and value, so "a=b=1" gives the key "a" and the
    // text "b=1". The second parameter, when true, skips the type guess, as "n=12" shows.
    SettingOverride typed = parse_setting_assignment("a=b=1", false);
    EXPECT_EQ(typed.key, "a");
    EXPECT_EQ(typed.value, SettingValue(std::string("b=1")));
    EXPECT_EQ(parse_setting_assignment("n=12", true).value, SettingValue(std::string("12")));
    EXPECT_THROW((void)parse_setting_assignment("n", false), HarnessError);
}

TEST(Harness, MalformedInputActionsAreRefusedWithTheirIndex) {
    struct Case {
        const char* doc;
        const char* reason;
    };
    // These documents are valid JSON, so what is refused is their meaning. A misspelt key such as
    // "agr" is an error, as ignoring it would send the message without its argument. With a type:
    // target the operation name is checked while parsing; path and tag targets accept names like
    // "first" in the next test.
    const Case cases[] = {
        {R"({"t": 0})", "a list of actions"},
        {R"([1])", "action 0: must be an object"},
        {R"([{"touch": "down", "x": 1, "y": 2}])", "action 0: missing \"t\""},
        {R"([{"t": -1, "scroll": 1}])", "must not be negative"},
        {R"([{"t": "soon", "scroll": 1}])", "\"t\" must be a number"},
        {R"([{"t": 0, "scroll": 1}, {"t": 1, "wave": 1}])", "action 1: unknown action"},
        {R"([{"t": 0, "scroll": 1, "press": "/A"}])", "both"},
        {R"([{"t": 0, "touch": "tap", "x": 1, "y": 2}])", "down, move, up or cancel"},
        {R"([{"t": 0, "touch": "down", "x": 1}])", "missing \"y\""},
        {R"([{"t": 0, "touch": "down", "finger": -1, "x": 1, "y": 2}])", "\"finger\""},
        {R"([{"t": 0, "key": "f"}])", "missing \"state\""},
        {R"([{"t": 0, "key": "f", "state": "held"}])", "down or up"},
        {R"([{"t": 0, "press": "Play"}])", "object path"},
        {R"([{"t": 0, "send": "HUD", "message": "m"}])", "tag:NAME"},
        {R"([{"t": 0, "send": "/HUD"}])", "missing \"message\""},
        {R"([{"t": 0, "send": "/HUD", "message": "m", "agr": 1}])", "unexpected key \"agr\""},
        {R"([{"t": 0, "send": "/HUD", "message": "m", "arg": [1, 2]}])", "3-vector"},
        {R"([{"t": 0, "send": "/HUD", "message": "m", "arg": {"path": "/A"}}])", "{\"object\": \"/path\"}"},
        {R"([{"t": 0, "send": "/HUD", "message": "m", "arg": 3000000000}])", "out of range"},
        {R"([{"t": 0, "send": "type:HarnessCounter", "message": "fly"}])", "no operation \"fly\""},
        {R"([{"t": 0, "send": "tag:", "message": "m"}])", "names no object"},
    };
    for (const Case& c : cases) {
        Json doc = Json::parse(c.doc);
        // A plain try block replaces EXPECT_THROW because the text of the exception is checked as
        // well.
        try {
            (void)parse_input(doc, "in.json");
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted " << c.doc;
        } catch (const HarnessError& e) {
            std::string what = e.what();
            // The name passed to parse_input is used only for messages, and has to appear so that
            // the reader knows which file to mend.
            EXPECT_NE(what.find("in.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << c.doc << " -> " << what;
        }
    }
}

TEST(Harness, InputActionsComeBackInTimeOrderKeepingFileOrderAtEqualTimes) {
    Json doc = Json::parse(R"([
        {"t": 0.5, "scroll": 1},
        {"t": 0.1, "send": "/A", "message": "first", "arg": 1.5},
        {"t": 0.1, "send": "tag:b", "message": "second", "arg": [1, 2, 3]},
        {"t": 0,   "touch": "cancel", "finger": 2}
    ])");
    std::vector<InputAction> actions = parse_input(doc, "in.json");
    // Fatal, because the checks below index the list up to 3.
    ASSERT_EQ(actions.size(), 4u);
    std::vector<int> order;
    for (const InputAction& a : actions) order.push_back(a.index);
    // Times 0, 0.1, 0.1 and 0.5 belong to file positions 3, 1, 2 and 0. Positions 1 and 2 tie and
    // must not swap, as the order of messages in one frame can matter. The index keeps the place
    // in the file, so later reports still point at the right action.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
    // A cancel is accepted without x and y, whereas a touch down without them is refused.
    EXPECT_EQ(actions[0].kind, InputAction::Kind::touch_cancel);
    EXPECT_EQ(actions[0].finger, 2);
    EXPECT_EQ(actions[1].target, InputAction::Target::path);
    EXPECT_EQ(actions[1].arg.kind(), ArgKind::float_);
    EXPECT_EQ(actions[2].target, InputAction::Target::tag);
    // The prefix "tag:" is stripped: the kind of target is held separately and the text is the
    // bare name.
    EXPECT_EQ(actions[2].text, "b");
    // A list of exactly three numbers becomes a vector, integers included.
    EXPECT_EQ(actions[2].arg.as_vec3(), Vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
}  // namespace bv
