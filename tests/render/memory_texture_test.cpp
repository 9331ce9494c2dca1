// Pictures made at run time (downloaded promotion pictures) reach the screen: a raw image over
// pixels in memory is uploaded on first use and replaced when its texture changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/world/scene/texture.h"
#include "engine/world/ui/raw_image.h"
#include "engine/world/ui/ui_rect.h"
#include "render/gl_objects.h"
#include "render/renderer.h"

namespace bv {
namespace {

// The 8 by 8 picture is one colour with alpha 255, so blending cannot mix in what lies behind it.
// The loop appends four bytes a pixel, 256 in all.
std::shared_ptr<const Texture> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 8 * 8; ++i) px.insert(px.end(), {r, g, b, 255});
    return make_memory_texture("promotion/test", 8, 8, std::move(px));
}

// The count leaves out a two-pixel border on each side, so a blended or rounded edge cannot change
// it. A channel matches when it is less than 8 away from the wanted value.
int count_near(const RgbaImage& img, const ScreenRect& rect, int r, int g, int b) {
    int n = 0;
    for (int y = static_cast<int>(rect.y) + 2; y < static_cast<int>(rect.y + rect.height) - 2; ++y)
        for (int x = static_cast<int>(rect.x) + 2; x < static_cast<int>(rect.x + rect.width) - 2; ++x) {
            // Screen rectangles count y from the bottom while image rows start at the top: in an
            // 800-high image, y 0 reads row 799.
            const std::uint8_t* p = img.at(x, img.height - 1 - y);
            if (std::abs(p[0] - r) < 8 && std::abs(p[1] - g) < 8 && std::abs(p[2] - b) < 8) ++n;
        }
    return n;
}

TEST(MemoryTexture, RawImageShowsPixelsFromMemory) {
    register_all_types();
    std::string error;
    std::unique_ptr<OffscreenGl> gl = OffscreenGl::open(&error);
    ASSERT_NE(gl, nullptr) << error;
    // The context must be current before the target and renderer below use GL. Being declared
    // first, it is also destroyed after them.
    gl->make_current();

    Engine engine;
    engine.services().get<Content>().add_root(std::filesystem::path(BV_SOURCE_DIR) / "tests" / "content");
    SceneManager::of(engine).load_scene_now("render_basic");
    engine.step(1.0 / 60.0);
    GameObject* icon = engine.find_path("/Canvas/Panel/Icon");
    ASSERT_NE(icon, nullptr);
    RawImage& raw = icon->add_component<RawImage>();
    const ScreenRect rect = ui_screen_rect(*icon);
    // This is the number of pixels count_near visits for a rectangle on whole pixels: 64 by 64
    // would give 60 * 60 = 3600.
    const int inside = static_cast<int>((rect.width - 4) * (rect.height - 4));

    OffscreenTarget target(engine.screen_width(), engine.screen_height());
    target.bind();
    Renderer renderer(engine, content_renderer_options(engine));
    raw.set_texture(solid(0, 255, 0));
    renderer.draw_frame();
    EXPECT_EQ(count_near(renderer.capture(), rect, 0, 255, 0), inside);

    // Both pictures carry the same name and size, so a renderer that told them apart by those
    // alone would still show green here.
    raw.set_texture(solid(0, 0, 255));
    renderer.draw_frame();
    EXPECT_EQ(count_near(renderer.capture(), rect, 0, 0, 255), inside) << "a new picture is uploaded anew";

    // With no texture the blue must be gone; what is drawn instead is left open.
    raw.set_texture(nullptr);
    renderer.draw_frame();
    EXPECT_EQ(count_near(renderer.capture(), rect, 0, 0, 255), 0);
}

}  // namespace
}  // namespace bv
