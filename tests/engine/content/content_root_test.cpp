// Where the game's own content is found: the installed copy beside the executable first, then
// the source tree.
#include "engine/content/content_root.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace bv {
namespace {

namespace fs = std::filesystem;

TEST(ContentRoot, InstalledCopyBesideTheExecutableComesBeforeTheSourceTree) {
    const fs::path tmp = fs::temp_directory_path() / ("bv_content_root_" + std::to_string(getpid()));
    fs::remove_all(tmp);
    const fs::path exe = tmp / "prefix/bin/brenvale", installed = tmp / "prefix/share/brenvale/content";
    const fs::path source = tmp / "src/content";
    struct Case {
        bool has_installed, has_source;
        fs::path expected;
    };
    const Case cases[] = {
        {true, true, installed},
        {false, true, source},
        {true, false, installed},
        {false, false, fs::path()},
    };
    for (const Case& c : cases) {
        fs::remove_all(tmp);
        if (c.has_installed) fs::create_directories(installed);
        if (c.has_source) fs::create_directories(source);
        EXPECT_EQ(find_content_root(exe, source), c.expected) << c.has_installed << c.has_source;
    }
    // A file where a folder should be is no content folder.
    fs::remove_all(tmp);
    fs::create_directories(installed.parent_path());
    std::ofstream(installed) << "x";
    fs::create_directories(source);
    EXPECT_EQ(find_content_root(exe, source), source);
    EXPECT_EQ(content_root_candidates(exe, source), (std::vector<fs::path>{installed, source}));
    fs::remove_all(tmp);
    // This test binary lives in the build folder, beside no installed copy.
    EXPECT_EQ(default_content_root(), fs::path(BV_SOURCE_DIR) / "content");
}

}  // namespace
}  // namespace bv
