// `brenvale run --level N` on the shipped level scene: the level number reaches the game before
// the scene loads, so the scene builds level N.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/codec.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

TEST(HarnessLevel, RunBuildsTheChosenLevel) {
    const fs::path dir = fs::temp_directory_path() / ("bv_level_hook_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int level : {1, 10}) {
        const fs::path dump = dir / ("dump" + std::to_string(level) + ".json");
        const std::string command = BV_BINARY_DIR "/brenvale run --scene 1 --frames 2 --level " +
                                    std::to_string(level) + " --data-dir " + (dir / "data").string() + " --dump " +
                                    dump.string() + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::ifstream in(dump);
        const Json d = Json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
        ASSERT_FALSE(d.is_discarded());
        EXPECT_EQ(d["statics"]["GameManager.level_no"], level);
        bool placed = false;
        for (const Json& o : d["objects"]) placed = placed || o["path"] == "/Env" + std::to_string(level);
        EXPECT_TRUE(placed) << "level " << level;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bv
