// `brenvale run --level N` on the shipped level scene: the level number reaches the game before
// the scene loads, so the scene builds level N.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/codec.h"
#include "support/child_run.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

TEST(HarnessLevel, RunBuildsTheChosenLevel) {
    const fs::path dir = fs::temp_directory_path() / ("bv_level_hook_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int level : {1, 10}) {
        const fs::path dump = dir / ("dump" + std::to_string(level) + ".json");
        const test::ChildRun run =
            test::run_brenvale({"run", "--scene", "1", "--frames", "2", "--level", std::to_string(level), "--data-dir",
                                (dir / "data").string(), "--dump", dump.string()},
                               dir);
        ASSERT_EQ(run.status, 0) << run.err;
        const Json d = Json::parse(test::read_text(dump), nullptr, false);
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
