// The store drawn offscreen through Mesa, in the main menu and inside a level, on a large and a
// small window: the item pictures, the chosen card's gold frame, the counters and the buy button's
// price are drawn where the layout puts them, and inside the store's box.
#include <string>

#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/world/ui/ui_rect.h"
#include "game/menus/on_screen.h"
#include "game/level/GameManager.h"
#include "game/menus/menu_scene.h"
#include "render/gl_objects.h"
#include "render/renderer.h"

namespace game::test {
namespace {

class StorePicture : public OnScreen<MenuScene> {
protected:
    // The store open on its first page, in the menu or in level 3.
    void open(bool in_level, int width, int height) {
        relaunch();
        engine->set_screen_size(width, height);
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        engine->settings().set_int("total_coins", 1234);
        engine->settings().set_int("air_strike_count", 0);
        if (in_level) {
            GameManager::level_no = 3;
            load("1");
            step();
            press("/HUD/StartPanel/Box/Play");
            step();
            press("/HUD/Ingame/AirStrikeBtn");
        } else {
            load("main_menu");
            step();
            press("/Menu/MainPanel/Store");
        }
        step(3);
    }

    // Pixels inside the object's rectangle that pass `is`.
    template <class Pred>
    [[nodiscard]] int count(const bv::RgbaImage& img, const std::string& path, Pred is) const {
        const bv::ScreenRect r = bv::ui_screen_rect(object(path));
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(img.height, static_cast<int>(r.y + r.height));
             ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(img.width, static_cast<int>(r.x + r.width));
                 ++x)
                if (is(img.at(x, img.height - 1 - y))) ++n;
        return n;
    }
    [[nodiscard]] bool inside(const std::string& inner, const std::string& outer) const {
        const bv::ScreenRect a = bv::ui_screen_rect(object(inner));
        const bv::ScreenRect b = bv::ui_screen_rect(object(outer));
        return a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && a.x + a.width <= b.x + b.width + 0.5f &&
               a.y + a.height <= b.y + b.height + 0.5f;
    }
};

bool red(const std::uint8_t* p) { return p[0] > 180 && p[1] < 90 && p[2] < 90; }
bool gold(const std::uint8_t* p) { return p[0] > 200 && p[1] > 160 && p[2] < 110; }
bool white(const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

TEST_F(StorePicture, ItemsFramesCountersAndPricesAreDrawnInTheMenuAndInALevel) {
    struct Case {
        bool in_level;
        int width, height;
    };
    const Case cases[] = {{false, 1280, 800}, {false, 800, 480}, {true, 1280, 800}, {true, 1680, 720}};
    for (const Case& c : cases) {
        const std::string root = c.in_level ? "/HUD/StorePanel" : "/Menu/StorePanel";
        SCOPED_TRACE(root + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        open(c.in_level, c.width, c.height);
        ASSERT_TRUE(shown(root));
        const bv::RgbaImage img = draw();
        const std::string box = root + "/Box";
        const float scale = std::min(c.width / 1280.0f, c.height / 800.0f);
        const int area = static_cast<int>(scale * scale * 100);  // pixels of a 10 x 10 patch at 1280 x 800

        EXPECT_GT(count(img, box + "/Page0/Card0/Picture", red), 20 * area) << "no medic case on the first card";
        EXPECT_GT(count(img, box + "/Page0/Glow0", gold), 4 * area) << "the chosen card has no gold frame";
        EXPECT_EQ(count(img, box + "/Page0/Glow3", gold), count(img, box + "/Page0/Card3", gold))
            << "the other card is framed too";
        EXPECT_GT(count(img, box + "/Coins/Count", white), area) << "no coin count";
        EXPECT_EQ(text(box + "/Coins/Count"), "1234");
        EXPECT_GT(count(img, box + "/Buy0/Price", white), area / 2) << "no price on the buy button";
        for (const char* part : {"/Tab2", "/Back", "/Play", "/Buy0", "/Page0/Card3", "/Stars"})
            EXPECT_TRUE(inside(box + part, box)) << part << " sticks out of the store";
    }
}

}  // namespace
}  // namespace game::test
