// The installed game runs from anywhere: `cmake --install` into a scratch prefix, then the
// installed executable, started in an unrelated working directory, reads the installed content
// (a scene and a bad file put only there show it) and `--content` lays a folder over it.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/child_run.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

using test::ChildRun;

void write_file(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class Installed : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bv_install_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "elsewhere");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    [[nodiscard]] ChildRun installed(const std::vector<std::string>& args) const {
        return test::run_program(dir_ / "prefix" / "bin" / "brenvale", args, dir_, {"ALSOFT_DRIVERS=null"},
                                 dir_ / "elsewhere");
    }

    fs::path dir_;
};

TEST_F(Installed, RunsFromAnotherFolderWithItsOwnContent) {
    ChildRun install =
        test::run_program(BV_CMAKE_COMMAND, {"--install", BV_BINARY_DIR, "--prefix", (dir_ / "prefix").string()}, dir_);
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    const fs::path share = dir_ / "prefix" / "share";
    for (const fs::path& f :
         {share / "brenvale/content/scenes/1.json", share / "brenvale/content/icons/brenvale.png",
          share / "applications/brenvale.desktop", share / "icons/hicolor/256x256/apps/brenvale.png"})
        EXPECT_TRUE(fs::is_regular_file(f)) << f;
    const std::string desktop = test::read_text(share / "applications/brenvale.desktop");
    EXPECT_NE(desktop.find("Exec=brenvale"), std::string::npos);
    EXPECT_NE(desktop.find("Icon=brenvale"), std::string::npos);

    // A scene that only the installed content has.
    write_file(share / "brenvale/content/scenes/only_installed.json",
               R"({"objects": [{"name": "Here", "tag": "installed"}]})");
    const std::string dump = (dir_ / "dump.json").string();
    ChildRun run = installed(
        {"run", "--scene", "only_installed", "--frames", "2", "--data-dir", (dir_ / "data").string(), "--dump", dump});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(test::read_text(dump).find("\"installed\""), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "content"));

    // The shipped level scene loads from the installed copy too.
    ChildRun level =
        installed({"run", "--scene", "1", "--level", "2", "--frames", "3", "--data-dir", (dir_ / "data").string()});
    EXPECT_EQ(level.status, 0) << level.err;

    // --content lays a folder over the installed content.
    write_file(dir_ / "extra/scenes/only_extra.json", R"({"objects": [{"name": "Extra"}]})");
    ChildRun extra = installed({"run", "--scene", "only_extra", "--frames", "1", "--content", (dir_ / "extra").string(),
                                "--data-dir", (dir_ / "data").string()});
    EXPECT_EQ(extra.status, 0) << extra.err;
    ChildRun missing =
        installed({"run", "--scene", "only_extra", "--frames", "1", "--data-dir", (dir_ / "data").string()});
    EXPECT_EQ(missing.status, 2) << missing.err;

    // check reads the installed content: the installed scene passes, a broken template put there is found.
    ChildRun clean = installed({"check"});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    write_file(share / "brenvale/content/templates/broken_here.json", "{ not json");
    ChildRun broken = installed({"check"});
    EXPECT_EQ(broken.status, 2) << broken.out;
    EXPECT_NE(broken.out.find("broken_here"), std::string::npos) << broken.out;
    ChildRun other = installed({"check", "--content", (dir_ / "extra").string()});
    EXPECT_EQ(other.status, 0) << other.out << other.err;
}

}  // namespace
}  // namespace bv
