// `brenvale run` through the first-run screen into the menu: once the player agrees, the menu's
// screen-size event is in the trace and in the events file of the data folder; left unanswered,
// neither the trace nor the data folder holds any analytics at all.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/codec.h"
#include "support/child_run.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

std::vector<Json> analytics_lines(const fs::path& trace) {
    std::vector<Json> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const Json j = Json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("kind", "") == "analytics") out.push_back(j);
    }
    return out;
}

TEST(HarnessAnalytics, EventsOnlyAfterTheFirstRunConsent) {
    const fs::path dir = fs::temp_directory_path() / ("bv_analytics_run_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path input = dir / "agree.json";
    std::ofstream(input) << R"([{"t": 0.2, "press": "/FirstRun/Consent/Box/Agree"}])";

    for (bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agreed" : "unanswered");
        const fs::path data = dir / (agree ? "agreed" : "unanswered");
        const fs::path trace = dir / (agree ? "agreed.trace" : "unanswered.trace");
        std::vector<std::string> args = {"run",        "--scene",     "first_run", "--frames",    "300",
                                         "--data-dir", data.string(), "--trace",   trace.string()};
        if (agree) args.insert(args.end(), {"--input", input.string()});
        const test::ChildRun run = test::run_brenvale(args, dir);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Json> traced = analytics_lines(trace);
        const fs::path file = data / "analytics.jsonl";
        if (agree) {
            ASSERT_EQ(traced.size(), 1u);
            EXPECT_EQ(traced[0]["event"], "ScreenResolution ");
            EXPECT_EQ(test::read_text(file), R"({"event":"ScreenResolution ","params":{"Width*Height":"1280x800"}})"
                                             "\n");
        } else {
            EXPECT_TRUE(traced.empty());
            EXPECT_FALSE(fs::exists(file));
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bv
