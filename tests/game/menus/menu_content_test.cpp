// The committed menu scenes and language files are what their generator writes today.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as stored, so the comparison is byte for byte.
[[nodiscard]] std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MenuContent, CommittedFilesMatchTheGenerator) {
    // The process id keeps simultaneous runs out of each other's output, and a leftover folder
    // under the same id is cleared first.
    const fs::path out = fs::temp_directory_path() / ("bv_menu_gen_" + std::to_string(getpid()));
    fs::remove_all(out);
    const fs::path source(BV_SOURCE_DIR);
    // The quotes keep a path with spaces as one argument, and only standard output is discarded,
    // so the script's errors still show.
    const std::string command =
        "python3 '" + (source / "tools" / "gen_menu_scenes.py").string() + "' '" + out.string() + "' > /dev/null";
    // A failed generator stops the test here, before any file is compared.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* file : {"scenes/first_run.json", "scenes/main_menu.json", "lang/english.xml", "lang/spanish.xml",
                             "lang/arabic.xml"}) {
        EXPECT_EQ(read(out / "content" / file), read(source / "content" / file))
            << file << " is out of date: run python3 tools/gen_menu_scenes.py";
    }
    fs::remove_all(out);
}

}  // namespace
}  // namespace game::test
