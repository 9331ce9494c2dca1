#include "render/ui_geometry.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

[[nodiscard]] float area(const std::vector<UiVertex>& v) {
    float a = 0.0f;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 e1 = v[i + 1].position - v[i].position, e2 = v[i + 2].position - v[i].position;
        a += 0.5f * std::abs(e1.x * e2.y - e1.y * e2.x);
    }
    return a;
}

TEST(UiGeometry, FilledImagesCoverTheirShareOfTheRect) {
    const ScreenRect rect{10, 20, 200, 100};
    struct Case {
        ImageType type;
        FillMethod method;
        float amount;
        float share;
    };
    const Case cases[] = {
        {ImageType::simple, FillMethod::horizontal, 0.3f, 1.0f},  // a simple image ignores the amount
        {ImageType::filled, FillMethod::horizontal, 0.5f, 0.5f},
        {ImageType::filled, FillMethod::vertical, 0.25f, 0.25f},
        {ImageType::filled, FillMethod::radial_360, 0.25f, 0.25f},
        {ImageType::filled, FillMethod::radial_360, 0.75f, 0.75f},  // the sweep goes by angle: quarters cover quarters
        {ImageType::filled, FillMethod::radial_360, 1.0f, 1.0f},
        {ImageType::filled, FillMethod::radial_360, 0.0f, 0.0f},
        {ImageType::filled, FillMethod::horizontal, 1.7f, 1.0f},  // out of range is clamped
        {ImageType::filled, FillMethod::vertical, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<UiVertex> v;
        append_image(v, rect, Vec4{0, 0, 1, 1}, Color{1.0f}, c.type, c.method, c.amount);
        EXPECT_NEAR(area(v), c.share * rect.width * rect.height, 1.0f)
            << "method " << static_cast<int>(c.method) << " amount " << c.amount;
        for (const UiVertex& p : v) {
            EXPECT_GE(p.position.x, rect.x - 1e-3f);
            EXPECT_LE(p.position.x, rect.x + rect.width + 1e-3f);
            EXPECT_GE(p.position.y, rect.y - 1e-3f);
            EXPECT_LE(p.position.y, rect.y + rect.height + 1e-3f);
        }
    }
}

TEST(UiGeometry, HorizontalFillKeepsTheLeftPartAndItsPicture) {
    std::vector<UiVertex> v;
    append_image(v, ScreenRect{0, 0, 100, 10}, Vec4{0, 0, 1, 1}, Color{1.0f}, ImageType::filled, FillMethod::horizontal,
                 0.5f);
    float max_x = 0.0f, max_u = 0.0f;
    for (const UiVertex& p : v) {
        max_x = std::max(max_x, p.position.x);
        max_u = std::max(max_u, p.uv.x);
    }
    EXPECT_FLOAT_EQ(max_x, 50.0f);
    EXPECT_FLOAT_EQ(max_u, 0.5f);
}

TEST(UiGeometry, RadialFillStartsAtTheTopAndTurnsClockwise) {
    // A quarter from the top, clockwise, is the upper right quarter of the square.
    std::vector<UiVertex> v;
    append_image(v, ScreenRect{0, 0, 100, 100}, Vec4{0, 0, 1, 1}, Color{1.0f}, ImageType::filled,
                 FillMethod::radial_360, 0.25f);
    for (const UiVertex& p : v) {
        EXPECT_GE(p.position.x, 50.0f - 1e-3f);
        EXPECT_GE(p.position.y, 50.0f - 1e-3f);
    }
}

TEST(UiGeometry, UncoveredAreaIsTheScreenLessTheOpaqueStripsAcrossIt) {
    struct Case {
        const char* what;
        std::vector<ScreenRect> opaque;
        ScreenRect expected;
    };
    const Case cases[] = {
        {"nothing opaque", {}, {0, 0, 1280, 800}},
        // The bars around an 800 x 800 scope in the middle, reaching far off the screen.
        {"scope bars",
         {{-5760, -5600, 6000, 12000}, {1040, -5600, 6000, 12000}, {240, 800, 800, 6000}, {240, -6000, 800, 6000}},
         {240, 0, 800, 800}},
        {"a bar short of the top hides nothing", {{0, 0, 300, 799}}, {0, 0, 1280, 800}},
        {"a panel in the middle hides nothing", {{100, 100, 1080, 600}}, {0, 0, 1280, 800}},
        // Pixel 240 is partly left of the bar's end: it stays; so does pixel 1039 on the right.
        {"partly covered pixels stay", {{0, 0, 240.4f, 800}, {1039.6f, 0, 300, 800}}, {240, 0, 800, 800}},
        // The top bar reaches across only once the side bars are taken off.
        {"one strip after another",
         {{240, 600, 800, 200}, {0, 0, 240, 800}, {1040, 0, 240, 800}},
         {240, 0, 800, 600}},
        {"everything covered", {{-1, -1, 2000, 2000}}, {0, 0, 0, 0}},
        {"empty rectangles are ignored", {{0, 0, 0, 800}, {0, 0, 1280, 0}}, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = uncovered_area(1280, 800, c.opaque);
        EXPECT_EQ(r, c.expected) << c.what << ": " << r.x << "," << r.y << " " << r.width << " x " << r.height;
    }
}

}  // namespace
}  // namespace bv
