/*
 * Writes small pictures with write_png, reads them back with read_png, and checks that failures on
 * either side come with a reason. The fixture gives each test a folder that exists before its body
 * and is removed after it. Damaged inputs are made from a good file written first, so that step
 * has to succeed before the rest means anything.
 */
#include "render/png_io.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace bv {
namespace {

namespace fs = std::filesystem;

class PngIo : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("bv_png_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(PngIo, RoundTripKeepsEveryPixelAndTheRowOrder) {
    RgbaImage img;
    img.width = 3;
    img.height = 2;
    // Two rows of three RGBA pixels, all different, so swapped rows or channels would show. The
    // third pixel is blue with alpha 0: its colour must survive although it is invisible.
    img.pixels = {255, 0, 0, 255, 0,   255, 0,   128, 0, 0, 255, 0,  //
                  1,   2, 3, 4,   250, 251, 252, 253, 9, 8, 7,   6};
    std::string error;
    ASSERT_TRUE(write_png(dir_ / "a.png", img, &error)) << error;
    // The partial file must be gone once the write has succeeded.
    EXPECT_FALSE(fs::exists(dir_ / "a.png.part"));
    std::optional<RgbaImage> back = read_png(dir_ / "a.png", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, img.pixels);
}

// A picture onto a device goes to the device: a partial file beside it, renamed over the
// device, would replace /dev/full itself. The full disk fails the write.
TEST_F(PngIo, PictureOntoAFullDeviceFailsAndLeavesTheDeviceAlone) {
    RgbaImage img;
    img.width = img.height = 64;
    img.pixels.assign(64 * 64 * 4, 7);
    std::string error;
    EXPECT_FALSE(write_png("/dev/full", img, &error));
    EXPECT_NE(error.find("/dev/full: cannot be written"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_FALSE(fs::exists("/dev/full.part"));
}

TEST_F(PngIo, BadFilesAreRefusedWithAReason) {
    RgbaImage img;
    img.width = img.height = 8;
    img.pixels.assign(8 * 8 * 4, 200);
    ASSERT_TRUE(write_png(dir_ / "good.png", img));
    std::ifstream in(dir_ / "good.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half the file still begins with the PNG signature, so it gets past "not a PNG" and must fail
    // as corrupt. The temporary stream closes at the end of the statement, before anything reads
    // the file.
    std::ofstream(dir_ / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir_ / "text.png", std::ios::binary) << "not a picture at all";

    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c :
         {Case{"missing.png", "cannot be opened"}, Case{"text.png", "not a PNG"}, Case{"cut.png", "corrupt PNG"}}) {
        // A fresh string for each case keeps an earlier message from satisfying the check.
        std::string error;
        EXPECT_FALSE(read_png(dir_ / c.file, &error)) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
    }
    std::string error;
    // The parent folders do not exist, and the write must fail rather than create them.
    EXPECT_FALSE(write_png(dir_ / "no" / "such" / "dir.png", img, &error));
    EXPECT_FALSE(error.empty());
    // A picture of no size is refused. Only the result is checked, as the string may still hold
    // the previous message.
    EXPECT_FALSE(write_png(dir_ / "empty.png", RgbaImage{}, &error));
}

}  // namespace
}  // namespace bv
