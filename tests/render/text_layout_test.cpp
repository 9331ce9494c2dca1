/*
 * Lays out short texts with TextLayout and checks the glyph quads it returns and the glyph atlas
 * their uv rectangles point into. Positions are compared in a space whose y grows upward, so the
 * top line has the largest y. The tests build their own TextLayout, but within a test the calls
 * share its atlas, so their order matters: a layout can grow the atlas or start it over and leave
 * earlier uv values out of date.
 */
#include "render/text_layout.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace bv {
namespace {

[[nodiscard]] ScreenRect bounds(const std::vector<GlyphQuad>& quads) {
    // The extremes start inside out so that the first quad replaces all four. With no quads they
    // stay that way and the width comes out near -2e9, so callers need at least one glyph for a
    // usable result.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const GlyphQuad& q : quads) {
        x0 = std::min(x0, q.rect.x);
        y0 = std::min(y0, q.rect.y);
        x1 = std::max(x1, q.rect.x + q.rect.width);
        y1 = std::max(y1, q.rect.y + q.rect.height);
    }
    return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

TEST(TextLayout, WrapsAtSpacesAndAlignsInsideTheRect) {
    TextLayout text;
    const ScreenRect rect{100, 100, 300, 200};
    const auto one_line = text.layout("ready aim fire", {}, 20, rect, TextAlignment::upper_left);
    // One quad for each letter: 5 + 3 + 4 = 12.
    ASSERT_EQ(one_line.size(), 12u);  // spaces have no pixels
    const ScreenRect b = bounds(one_line);
    EXPECT_GE(b.x, rect.x);
    EXPECT_LE(b.y + b.height, rect.y + rect.height);
    // The top of the rect is at y = 300, so the lowest glyph edge of this 20 px line must stay
    // above 270.
    EXPECT_GT(b.y, rect.y + rect.height - 30.0f) << "upper alignment keeps the line at the top";

    const auto wrapped =
        text.layout("ready aim fire", {}, 20, ScreenRect{100, 100, 70, 200}, TextAlignment::upper_left);
    EXPECT_GT(bounds(wrapped).height, 2.0f * b.height) << "three words on three lines";

    const auto centred = text.layout("ready", {}, 20, rect, TextAlignment::middle_center);
    const ScreenRect c = bounds(centred);
    // The centre of the rect is (250, 200).
    EXPECT_NEAR(c.x + 0.5f * c.width, rect.x + 0.5f * rect.width, 3.0f);
    EXPECT_NEAR(c.y + 0.5f * c.height, rect.y + 0.5f * rect.height, 8.0f);

    const auto right = text.layout("ready", {}, 20, rect, TextAlignment::lower_right);
    const ScreenRect r = bounds(right);
    EXPECT_NEAR(r.x + r.width, rect.x + rect.width, 3.0f);
    EXPECT_LT(r.y, rect.y + 10.0f);
}

TEST(TextLayout, RightToLeftTextWrapsFromItsRightEnd) {
    // Already in display order: the reading starts with the rightmost word.
    TextLayout text;
    const std::string first = "\uFEE1\uFEFC\uFEB3";               // read first, shown rightmost
    const std::string second = "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";  // read second
    const ScreenRect one{0, 0, 600, 200};
    // The string runs left to right as shown, so the word read first stands last in it. A break
    // that filled lines from the left end would put the wrong word on top.
    const auto single = text.layout(second + " " + first, {}, 30, one, TextAlignment::upper_right);
    const auto alone = text.layout(first, {}, 30, one, TextAlignment::upper_right);
    // The narrow width below is derived from these bounds, which mean nothing without a glyph.
    ASSERT_FALSE(alone.empty());
    // Too narrow for both: the first word read comes on the top line, right-aligned as before.
    const ScreenRect narrow{0, 0, bounds(alone).width + 20.0f, 200};
    const auto wrapped = text.layout(second + " " + first, {}, 30, narrow, TextAlignment::upper_right);
    const auto top = text.layout(first, {}, 30, narrow, TextAlignment::upper_right);
    // Wrapping may move glyphs but must not lose or add one.
    ASSERT_EQ(wrapped.size(), single.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
        const GlyphQuad& q = wrapped[i];  // lines come top first
        EXPECT_FLOAT_EQ(q.rect.x, top[i].rect.x);
        EXPECT_FLOAT_EQ(q.rect.y, top[i].rect.y) << "the first word read is not on the top line";
    }
    // The lower edge of both lines together must lie more than 20 below that of the top line
    // alone.
    EXPECT_LT(bounds(wrapped).y, bounds(top).y - 20.0f);  // the second word on the line below
}

TEST(TextLayout, EmptyTextNothingAndAnUnknownFontFallsBack) {
    LogCapture log;
    TextLayout text;
    EXPECT_TRUE(text.layout("", {}, 20, ScreenRect{0, 0, 100, 100}, TextAlignment::upper_left).empty());
    EXPECT_TRUE(text.layout("x", {}, 0, ScreenRect{0, 0, 100, 100}, TextAlignment::upper_left).empty());
    // Arabic presentation forms, already in display order, come out as glyphs too.
    EXPECT_EQ(text.layout("\xEF\xBB\xA2\xEF\xBA\x8E", "/no/such/font.ttf", 20, ScreenRect{0, 0, 100, 100},
                          TextAlignment::upper_left)
                  .size(),
              2u);
    EXPECT_EQ(log.count("cannot open the font /no/such/font.ttf"), 1);
    // Taking the flag also clears it, so the second call reports no change when nothing was laid
    // out between them.
    EXPECT_TRUE(text.take_atlas_changed());
    EXPECT_FALSE(text.take_atlas_changed());
}

TEST(TextLayout, FullCoverageCornerStaysWholeAndFreeOfGlyphsAsTheAtlasStartsOver) {
    // A small atlas that large glyphs fill several times over.
    TextLayout text(128);
    // Read once and used below as row stride and uv scale, which holds only while this atlas keeps
    // its size.
    const int size = text.atlas_size();
    const Vec2 solid = text.solid_uv();
    const auto corner_is_full = [&] {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                if (text.atlas()[static_cast<std::size_t>(y) * size + x] != 255) return false;
        return true;
    };
    ASSERT_TRUE(corner_is_full());
    // The solid point must lie in the middle texel of the 3 x 3 corner, between 1 and 2 on both
    // axes, so that linear filtering blends only full texels.
    EXPECT_GT(solid.x * size, 1.0f);
    EXPECT_LT(solid.x * size, 2.0f);
    EXPECT_FLOAT_EQ(solid.x, solid.y);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t generation = text.atlas_generation();
    // Counts the layouts that changed the generation, not the restarts themselves: a call that
    // starts over twice adds one.
    int starts_over = 0;
    for (int px : {12, 40, 48, 56, 64, 72, 90, 110}) {
        const auto quads = text.layout(alphabet, {}, px, ScreenRect{0, 0, 4000, 4000}, TextAlignment::upper_left);
        if (text.atlas_generation() != generation) {
            ++starts_over;
            generation = text.atlas_generation();
            continue;  // these quads point at the atlas from before
        }
        for (const GlyphQuad& q : quads) {
            // The glyph's texels, widened by the one linear filtering reads beside them.
            const float x0 = q.uv.x * size - 1.0f, x1 = (q.uv.x + q.uv.z) * size + 1.0f;
            // The uv height may be negative, so the lower and upper edges are sorted out before
            // they are widened.
            const float y0 = std::min(q.uv.y, q.uv.y + q.uv.w) * size - 1.0f;
            const float y1 = std::max(q.uv.y, q.uv.y + q.uv.w) * size + 1.0f;
            // An overlap test against the square from 0 to 3. A glyph starting at texel 4 widens
            // to exactly 3 and passes; one starting at 3.5 widens to 2.5 and fails if its rows
            // overlap too.
            EXPECT_FALSE(x0 < 3.0f && y0 < 3.0f && x1 > 0.0f && y1 > 0.0f)
                << px << " px glyph at " << x0 << "," << y0 << " reaches into the corner";
        }
        EXPECT_TRUE(corner_is_full()) << px << " px";
    }
    EXPECT_GT(starts_over, 0) << "the test must see the atlas start over";
    // Checked once more because a size that started the atlas over skips the check inside the
    // loop.
    EXPECT_TRUE(corner_is_full());
}

TEST(TextLayout, AFullAtlasGrowsToItsLargestSizeThenStartsOverAtThatSize) {
    TextLayout text(128, 256);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const ScreenRect page{0, 0, 4000, 4000};
    std::vector<int> sizes{text.atlas_size()};
    // The sizes from 40 up come twice to keep filling the atlas after it has grown.
    for (int px : {12, 40, 48, 56, 64, 72, 90, 110, 40, 48, 56, 64, 72, 90, 110}) {
        (void)text.layout(alphabet, {}, px, page, TextAlignment::upper_left);
        if (text.atlas_size() != sizes.back()) sizes.push_back(text.atlas_size());
        // One byte per texel in a square. Asserted first so that the corner reads below stay in
        // range, with the stride taken afresh after growth.
        ASSERT_EQ(text.atlas().size(), static_cast<std::size_t>(text.atlas_size()) * text.atlas_size());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                ASSERT_EQ(text.atlas()[static_cast<std::size_t>(y) * text.atlas_size() + x], 255) << px << " px";
    }
    // One step from 128 to the limit of 256, with no shrinking when the atlas starts over.
    EXPECT_EQ(sizes, (std::vector<int>{128, 256}));
    EXPECT_GT(text.atlas_generation(), 1u) << "the test must see the grown atlas start over too";

    // A glyph too large for the first size waits for the grown atlas rather than being dropped.
    TextLayout small(64, 256);
    (void)small.layout("W", {}, 100, page, TextAlignment::upper_left);
    // Growth stops at the first size that serves: 64 becomes 128, although 256 is allowed. The
    // glyph itself is checked on the next call.
    EXPECT_EQ(small.atlas_size(), 128);
    EXPECT_EQ(small.layout("W", {}, 100, page, TextAlignment::upper_left).size(), 1u);
}

// Past its capacity the shaped cache hands the oldest entry's storage to the newcomer: texts
// laid out before and after many others come out the same, short and wrapped alike.
TEST(TextLayout, ManyDistinctTextsLeaveEarlierLayoutsUnchanged) {
    TextLayout text;
    const ScreenRect wide{0, 0, 400, 100};
    const ScreenRect narrow{0, 0, 70, 300};
    const auto quads = [&](const std::string& s, const ScreenRect& r) {
        return text.layout(s, {}, 18, r, TextAlignment::upper_left);
    };
    const auto rects = [](const std::vector<GlyphQuad>& q) {
        std::vector<float> v;
        // The uv values are left out, since an atlas that starts over may place the same glyph
        // elsewhere.
        for (const GlyphQuad& g : q) v.insert(v.end(), {g.rect.x, g.rect.y, g.rect.width, g.rect.height});
        return v;
    };
    const auto short_before = rects(quads("01:57", wide));
    const auto wrapped_before = rects(quads("ready aim fire", narrow));
    // The count has to exceed the cache's capacity, or no entry is replaced and the comparisons
    // below prove nothing about reuse.
    for (int i = 0; i < 3000; ++i) (void)quads("line " + std::to_string(i) + " of many words here", narrow);
    EXPECT_EQ(rects(quads("01:57", wide)), short_before);
    EXPECT_EQ(rects(quads("ready aim fire", narrow)), wrapped_before);
    EXPECT_EQ(quads("line 7 of many words here", narrow).size(), quads("line 8 of many words here", narrow).size());
}

}  // namespace
}  // namespace bv
