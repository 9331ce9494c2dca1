// `brenvale bot` as a child process: --all plays every level in order on one store and sums
// them up; --skill and --all refuse what they cannot mean.
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_run.h"
#include "support/sanitized.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

using test::kSanitized;

// Each test gets an emptied folder whose name carries the process id, so two test processes
// running at once do not wipe each other's files. Both tests hand it to the child run.
class BotRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bv_bot_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error_code a removal that fails is ignored; the other overload would throw out
        // of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(BotRun, AllPlaysEveryLevelInOrderOnOneStoreAndSumsThemUp) {
    // The sanitized build, several times slower, stops after the first mission's opening levels
    // (the autoplayer's own test plays a sample of all three missions there).
    const int last = kSanitized ? 12 : 90;
    std::vector<std::string> args{"bot", "--all", "--seed", "1"};
    // The plain build passes --all alone, so it also checks that the bot goes up to level 90
    // unasked.
    if (kSanitized) args.insert(args.end(), {"--through", std::to_string(last)});
    const test::ChildRun run = test::run_brenvale(args, dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line, last_line;
    int level = 0;
    while (std::getline(lines, line)) {
        // Won and lost levels both count, and each line must carry the running count, so a
        // skipped, repeated or swapped level fails here. The colon keeps "level 1" from matching
        // "level 12:".
        if (line.rfind("won level ", 0) == 0 || line.rfind("lost level ", 0) == 0) {
            ++level;
            EXPECT_NE(line.find("level " + std::to_string(level) + ":"), std::string::npos) << line;
        }
        EXPECT_EQ(line.find("shot "), std::string::npos) << "no shot lines: " << line;
        last_line = line;
    }
    EXPECT_EQ(level, last);
    // With last = 12 this reads "levels 1 to 12 levels, skill 1.00, seed 1: won 12, stars 48 of
    // 48, coins ", four stars for each level. Only the start of the line is compared, because the
    // coins and the times after it are not fixed here.
    const std::string summary = (last == 90 ? std::string("all 90") : "levels 1 to " + std::to_string(last)) +
                                " levels, skill 1.00, seed 1: won " + std::to_string(last) + ", stars " +
                                std::to_string(4 * last) + " of " + std::to_string(4 * last) + ", coins ";
    EXPECT_EQ(last_line.rfind(summary, 0), 0u) << last_line;
    EXPECT_NE(last_line.find("s of game time"), std::string::npos) << last_line;
    EXPECT_NE(last_line.find("s of wall time"), std::string::npos) << last_line;
}

TEST_F(BotRun, RefusesWhatItCannotMean) {
    const std::vector<std::vector<std::string>> refused = {
        {"bot", "--skill", "1.5"},           {"bot", "--skill", "-0.1"},
        {"bot", "--skill", "high"},          {"bot", "--all", "--level", "3"},
        {"bot", "--all", "--all"},           {"bot", "--all", "--through", "0"},
        {"bot", "--all", "--through", "91"}, {"bot", "--level", "3", "--through", "5"},
        {"bot", "--all", "--shots", "x"},    {"bot", "--skill", "1", "--skill", "1"},
    };
    for (const std::vector<std::string>& args : refused) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        const test::ChildRun run = test::run_brenvale(args, dir_);
        // The arguments and both output streams go into the message, since every refusal ends in
        // the same status and the loop runs on after a failure.
        EXPECT_EQ(run.status, 2) << shown << run.out << run.err;
    }
}

}  // namespace
}  // namespace bv
