// Network pictures: a whole JPEG decodes to RGBA; anything truncated, corrupt or over the byte
// and size limits is refused before (or instead of) decoding.
#include "engine/services/jpeg_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/world/scene/texture.h"
#include "support/https_server.h"

namespace bv {
namespace {

using ::testing::HasSubstr;

// This is a view without a copy, so the string must outlive the span.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(JpegDecoder, WholePictureDecodesToRgba) {
    // Neither 33 nor 17 is a multiple of the 8-pixel JPEG block, so the decoder has to drop the
    // padding at the right and bottom edges.
    const std::string jpeg = test::make_jpeg(33, 17, 200, 40, 40);
    std::string error;
    const std::optional<DecodedPicture> p = decode_jpeg(bytes_of(jpeg), {}, &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->width, 33);
    EXPECT_EQ(p->height, 17);
    ASSERT_EQ(p->rgba.size(), 33u * 17u * 4u);
    // JPEG is lossy, so the colour may come back a few steps off.
    EXPECT_NEAR(p->rgba[0], 200, 4);
    EXPECT_NEAR(p->rgba[1], 40, 4);
    EXPECT_NEAR(p->rgba[2], 40, 4);
    // JPEG has no alpha channel, so the decoder must fill in full opacity.
    EXPECT_EQ(p->rgba[3], 255);

    const std::shared_ptr<const Texture> t = make_memory_texture("pic", p->width, p->height, p->rgba);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->file.empty());
    // Two textures of the same name still get different ids.
    EXPECT_NE(t->memory_id, make_memory_texture("pic", 1, 1, {0, 0, 0, 0})->memory_id);
    // A 2 x 2 picture needs 16 bytes and only 4 are given.
    EXPECT_EQ(make_memory_texture("pic", 2, 2, {0, 0, 0, 0}), nullptr) << "pixels must match the size";
}

TEST(JpegDecoder, RefusesWhatIsNotAWholePictureWithinTheLimits) {
    const std::string good = test::make_jpeg(64, 64);
    JpegLimits small;
    // The byte limit is generous here, so the 64 x 64 picture is refused for its size.
    small.max_bytes = 100000;
    small.max_side = 48;
    small.max_pixels = 48 * 48;
    struct Case {
        const char* what;
        std::string bytes;
        JpegLimits limits;
        const char* error;
    };
    // An empty expected text accepts any message, though there must be one. The 30000 x 30000 case
    // only claims that size in its header; decoding it would take 3.6 billion bytes.
    const Case cases[] = {
        {"empty", "", {}, "empty"},
        {"text", "<html>not found</html>", {}, "not a JPEG"},
        {"cut inside its scan", good.substr(0, good.size() - 10), {}, "broken JPEG"},
        {"cut in half", good.substr(0, good.size() / 2), {}, ""},
        {"header only", good.substr(0, 200), {}, ""},
        {"30000 x 30000 header", test::with_claimed_size(good, 30000, 30000), {}, "30000 x 30000"},
        {"wider than allowed", good, small, "64 x 64"},
        {"more bytes than allowed", good, JpegLimits{.max_bytes = 100, .max_side = 2048, .max_pixels = 1 << 22},
         "bytes"},
        {"zero size", test::with_claimed_size(good, 0, 0), {}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decode_jpeg(bytes_of(c.bytes), c.limits, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.what;
    }
}

}  // namespace
}  // namespace bv
