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

namespace bv {
namespace {

namespace fs = std::filesystem;

class BotRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bv_bot_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(BotRun, AllPlaysEveryLevelInOrderOnOneStoreAndSumsThemUp) {
    const test::ChildRun run = test::run_brenvale({"bot", "--all", "--seed", "1"}, dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line, last;
    int level = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("won level ", 0) == 0 || line.rfind("lost level ", 0) == 0) {
            ++level;
            EXPECT_NE(line.find("level " + std::to_string(level) + ":"), std::string::npos) << line;
        }
        EXPECT_EQ(line.find("shot "), std::string::npos) << "no shot lines: " << line;
        last = line;
    }
    EXPECT_EQ(level, 90);
    EXPECT_EQ(last.rfind("all 90 levels, skill 1.00, seed 1: won 90, stars 360 of 360, coins ", 0), 0u) << last;
    EXPECT_NE(last.find("s of game time"), std::string::npos) << last;
    EXPECT_NE(last.find("s of wall time"), std::string::npos) << last;
}

TEST_F(BotRun, RefusesWhatItCannotMean) {
    const std::vector<std::vector<std::string>> refused = {
        {"bot", "--skill", "1.5"},
        {"bot", "--skill", "-0.1"},
        {"bot", "--skill", "high"},
        {"bot", "--all", "--level", "3"},
        {"bot", "--all", "--all"},
        {"bot", "--all", "--shots", "x"},
        {"bot", "--skill", "1", "--skill", "1"},
    };
    for (const std::vector<std::string>& args : refused) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        const test::ChildRun run = test::run_brenvale(args, dir_);
        EXPECT_EQ(run.status, 2) << shown << run.out << run.err;
    }
}

}  // namespace
}  // namespace bv
