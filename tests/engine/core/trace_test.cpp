// The run's trace: one JSON line per event stamped with frame and game time, messages with
// sender, target, name and argument, delayed calls, the same lines in memory and in a file,
// nothing at all while it is off, and a clear failure for a file that cannot be written.
#include "engine/core/trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "support/probe.h"

namespace bv {
namespace {

using test::Probe;

TEST(Trace, MessageLinesNameSenderTargetAndArgument) {
    Engine engine;
    engine.trace().keep_in_memory(true);
    GameObject& hud = engine.create_object("HUD");
    GameObject& gun = engine.create_object("Gun", &hud);
    Probe& sender = hud.add_component<Probe>();
    gun.add_component<Probe>();
    engine.step(0.25);

    sender.send_to(gun, "add", 7);
    engine.send(gun, "at", Vec3{1.0f, 2.0f, 3.0f});
    engine.send(gun, "hold", &hud);
    engine.send(gun, "ping");

    const std::vector<Json> lines = engine.trace().of_kind("message");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), 0.25);
    EXPECT_EQ(lines[0]["from"], "/HUD");
    EXPECT_EQ(lines[0]["to"], "/HUD/Gun");
    EXPECT_EQ(lines[0]["name"], "add");
    EXPECT_EQ(lines[0]["arg"], 7);
    EXPECT_TRUE(lines[1]["from"].is_null());
    EXPECT_EQ(lines[1]["arg"], Json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(lines[2]["arg"], "/HUD");
    EXPECT_TRUE(lines[3]["arg"].is_null());
    // Keys come in a fixed order, so identical runs give identical bytes.
    EXPECT_EQ(engine.trace().lines()[0].rfind(R"({"frame":1,"time":0.25,"kind":"message","from":"/HUD")", 0), 0u);
}

TEST(Trace, DelayedCallsAreTraced) {
    Engine engine;
    engine.trace().keep_in_memory(true);
    GameObject& o = engine.create_object("o");
    o.add_component<Probe>().invoke("ping", 0.0f);
    engine.step(1.0 / 60.0);
    const std::vector<Json> lines = engine.trace().of_kind("invoke");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["to"], "/o");
    EXPECT_EQ(lines[0]["name"], "ping");
}

TEST(Trace, FileGetsTheSameLinesAsMemory) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bv_trace_test_" + std::to_string(::getpid()) + ".jsonl");
    std::vector<std::string> in_memory;
    {
        Engine engine;
        engine.trace().open_file(file.string());
        engine.trace().keep_in_memory(true);
        GameObject& o = engine.create_object("o");
        o.add_component<Probe>();
        engine.send(o, "add", 1);
        engine.step(1.0 / 60.0);
        engine.trace().emit("log", {{"text", "hello"}});
        engine.trace().flush();
        in_memory = engine.trace().lines();
    }
    std::ifstream in(file);
    std::vector<std::string> on_disk;
    for (std::string line; std::getline(in, line);) on_disk.push_back(line);
    std::filesystem::remove(file);
    EXPECT_EQ(on_disk, in_memory);
    ASSERT_EQ(on_disk.size(), 2u);
    EXPECT_EQ(on_disk[1], R"({"frame":1,"time":0.016666666666666666,"kind":"log","text":"hello"})");
}

// Text from outside may hold bytes that are not UTF-8; the line is still written, with the
// replacement character in their place, instead of ending the run.
TEST(Trace, TextThatIsNotUtf8IsReplacedNotFatal) {
    Trace trace;
    trace.keep_in_memory(true);
    EXPECT_NO_THROW(trace.emit("url", {{"url", "https://x.example/\xff\xfe"}}));
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find("https://x.example/\xef\xbf\xbd\xef\xbf\xbd"), std::string::npos)
        << trace.lines()[0];
}

TEST(Trace, OffTraceRecordsNothing) {
    Engine engine;
    GameObject& o = engine.create_object("o");
    o.add_component<Probe>();
    EXPECT_FALSE(engine.trace().enabled());
    engine.send(o, "add", 1);
    engine.trace().emit("log", {{"text", "x"}});
    EXPECT_TRUE(engine.trace().lines().empty());
}

TEST(Trace, FileThatCannotBeWrittenThrows) {
    Trace trace;
    EXPECT_THROW(trace.open_file("/nonexistent_dir_for_bv/trace.jsonl"), std::runtime_error);
    EXPECT_FALSE(trace.enabled());
}

}  // namespace
}  // namespace bv
