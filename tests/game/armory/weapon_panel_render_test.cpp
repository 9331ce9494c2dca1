// The weapon panel drawn offscreen through Mesa: the rifle's art inside its frame, an upgrade
// bar filled as far as its level before and after a purchase, and the lock over a rifle not yet
// bought, on a 16:10 screen and on the smallest one.
#include <cstdint>

#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/world/ui/ui_rect.h"
#include "game/menus/on_screen.h"
#include "game/menus/menu_scene.h"
#include "render/gl_objects.h"
#include "render/renderer.h"

namespace game::test {
namespace {

constexpr const char* kBox = "/Menu/WeaponSelection/Box";

class WeaponPanelPicture : public OnScreen<MenuScene> {
protected:
    void open(int width, int height) {
        relaunch();
        engine->set_screen_size(width, height);
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        engine->settings().set_int("total_coins", 400);
        engine->settings().set_int("weapon_1_damage", 2);
        load("main_menu");
        step();
        send("/Menu", "mission_btn_pressed", 0);
        send("/Menu", "level_btn_pressed", 1);
        step();
    }
    // The pixel at a share of the object's rectangle, across and down.
    [[nodiscard]] static const std::uint8_t* at(const bv::RgbaImage& img, const bv::ScreenRect& r, float across,
                                                float down) {
        const int x = static_cast<int>(r.x + across * r.width);
        const int y = static_cast<int>(r.y + down * r.height);
        return img.at(x, img.height - 1 - y);
    }
    [[nodiscard]] static bool gold(const std::uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 120; }
    [[nodiscard]] bv::ScreenRect rect_of(const std::string& path) const { return bv::ui_screen_rect(object(path)); }
};

TEST_F(WeaponPanelPicture, ArtBarsAndLockAreDrawnWhereTheLayoutPutsThem) {
    for (const auto& [w, h] : {std::pair{1280, 800}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        open(w, h);
        bv::RgbaImage img = draw();

        // The walnut stock of weapon 1 fills part of its art frame.
        const bv::ScreenRect art = rect_of(std::string(kBox) + "/Weapon1/Art");
        int wood = 0;
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 20; ++j) {
                const std::uint8_t* p =
                    at(img, art, 0.02f + 0.012f * static_cast<float>(i), 0.3f + 0.03f * static_cast<float>(j));
                if (p[0] > 100 && p[0] > p[1] + 25 && p[1] > p[2]) ++wood;
            }
        EXPECT_GT(wood, 60) << "no rifle stock drawn in the art frame";

        // Damage at level 2 of 5 segments: gold to 40 % of the bar, not beyond.
        const std::string bar = std::string(kBox) + "/Weapon1/Stats/Damage/Bar";
        EXPECT_TRUE(gold(at(img, rect_of(bar), 0.3f, 0.5f)));
        EXPECT_FALSE(gold(at(img, rect_of(bar), 0.5f, 0.5f)));
        press(std::string(kBox) + "/Weapon1/Stats/Damage/Upgrade");
        step();
        img = draw();
        EXPECT_TRUE(gold(at(img, rect_of(bar), 0.5f, 0.5f))) << "the bought level is not drawn";
        EXPECT_FALSE(gold(at(img, rect_of(bar), 0.7f, 0.5f)));

        // Weapon 2 is not bought: its rows are dimmed under the lock and the lock icon shows.
        press(std::string(kBox) + "/Next");
        step();
        img = draw();
        int padlock = 0;
        const bv::ScreenRect locked = rect_of(std::string(kBox) + "/Weapon2/Locked");
        for (int i = 0; i < 50; ++i)
            for (int j = 0; j < 50; ++j)
                padlock += gold(at(img, locked, 0.02f * static_cast<float>(i), 0.02f * static_cast<float>(j)));
        EXPECT_GT(padlock, 5) << "no padlock over the locked rifle's rows";
        const std::uint8_t* dimmed = at(img, rect_of(std::string(kBox) + "/Weapon2/Stats/Zoom/Bar"), 0.1f, 0.5f);
        EXPECT_LT(dimmed[0], 120) << "the locked rifle's bar is not dimmed";
    }
}

}  // namespace
}  // namespace game::test
