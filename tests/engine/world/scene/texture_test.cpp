// Textures: the size comes from the PNG header; files that are not PNGs are refused.
#include "engine/world/scene/texture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/content/content.h"
#include "engine/core/codec.h"
#include "engine/world/scene/scene_assets.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// The first 33 bytes of a PNG: signature and IHDR (the CRC is not checked for the size).
[[nodiscard]] std::string png_head(std::uint32_t w, std::uint32_t h, const char* chunk = "IHDR") {
    // The length is given so that exactly the eight signature bytes are taken, without the
    // literal's closing zero.
    std::string s("\x89PNG\r\n\x1a\n", 8);
    auto be = [&s](std::uint32_t v) {
        // PNG stores numbers with the highest byte first: 640 is 0x280 and becomes 00 00 02 80.
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    // The length of the IHDR data: 4 bytes of width, 4 of height and the 5 appended below.
    be(13);
    s.append(chunk, 4);
    be(w);
    be(h);
    // These literals contain zero bytes, so without a count append would stop at the first one and
    // the head would be shorter than 33 bytes.
    s.append("\x08\x06\x00\x00\x00", 5);
    s.append("\x00\x00\x00\x00", 4);
    return s;
}

// Gives a test its own root with a "textures" folder; googletest builds a new fixture for each
// test, so files never carry over.
class TextureFiles : public testing::Test {
protected:
    TextureFiles() {
        std::string pattern = (fs::temp_directory_path() / "bv_texture_XXXXXX").string();
        // Fills in the X characters in place, so root_ is set after it.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directories(root_ / "textures");
    }
    ~TextureFiles() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path write(const std::string& name, const std::string& bytes) {
        // Opening the file empties it first, so writing the same name again replaces the earlier
        // bytes.
        fs::path file = root_ / "textures" / (name + ".png");
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    fs::path root_;
};

TEST_F(TextureFiles, SizeComesFromTheHeader) {
    const auto size = read_png_size(write("wide", png_head(640, 32)));
    // Must stop the test here, because reading through an empty result below would be undefined.
    ASSERT_TRUE(size);
    EXPECT_EQ(size->x, 640);
    EXPECT_EQ(size->y, 32);
}

TEST_F(TextureFiles, FilesThatAreNotPngsHaveNoSize) {
    std::string bad_signature = png_head(4, 4);
    bad_signature[1] = 'J';
    // The short case keeps 20 bytes: 8 of signature, 4 of length, 4 of chunk name and 4 of width,
    // so it ends just before the height. The huge height is 2^31, one more than PNG allows and
    // than a signed 32-bit int can hold.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"short", png_head(4, 4).substr(0, 20)},
        {"signature", bad_signature},
        {"first chunk", png_head(4, 4, "IDAT")},
        {"zero width", png_head(0, 4)},
        {"huge height", png_head(4, 0x80000000u)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(read_png_size(write("bad", bytes)));
    }
    // A missing file gives an empty result too, not an exception.
    EXPECT_FALSE(read_png_size(root_ / "textures" / "absent.png"));
}

TEST_F(TextureFiles, LoadThroughTheContentServiceFromTexturesFolder) {
    write("crosshair", png_head(64, 48));
    // The name will end in .png, so the refusal has to come from the content.
    write("junk", "GIF89a");
    Content content;
    content.add_root(root_);
    register_scene_assets(content);

    auto t = std::static_pointer_cast<const Texture>(content.load_asset("texture", "crosshair"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "crosshair");
    EXPECT_EQ(t->file, root_ / "textures" / "crosshair.png");
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 48);
    // This file is found but its header is refused, the next is not found at all; callers see
    // ContentError for both.
    EXPECT_THROW((void)content.load_asset("texture", "junk"), ContentError);
    EXPECT_THROW((void)content.load_asset("texture", "absent"), ContentError);
}

}  // namespace
}  // namespace bv
