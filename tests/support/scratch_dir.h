// A fixture with a folder of its own under the temporary folder, named after the test and the
// process: emptied before each test and removed after it. `path` names a file inside it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace bv::test {

class ScratchDirTest : public testing::Test {
protected:
    explicit ScratchDirTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() /
            (prefix_ + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    [[nodiscard]] std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;

private:
    std::string prefix_;
};

}  // namespace bv::test
