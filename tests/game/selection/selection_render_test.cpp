// The mission and level panels drawn offscreen through Mesa: open and locked mission cards by
// the star total, each open level button's gold stars, locked buttons in grey, and every button
// on screen in landscape and portrait windows.
#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/services/settings.h"
#include "engine/world/ui/ui_rect.h"
#include "game/menus/on_screen.h"
#include "game/selection/selection_menu.h"
#include "render/gl_objects.h"
#include "render/renderer.h"

namespace game::test {
namespace {

class SelectionPicture : public OnScreen<SelectionMenu> {
protected:
    // The menu on the mission panel, or on mission `mission`'s level panel, drawn.
    bv::RgbaImage picture(int mission, int width = 1280, int height = 800) {
        engine->set_screen_size(width, height);
        if (mission < 0)
            open_missions();
        else
            open_levels(mission);
        step();
        return draw();
    }
    // The colour at a point of an object's rectangle, given as fractions from its top left.
    [[nodiscard]] const std::uint8_t* at(const bv::RgbaImage& img, const std::string& path, float fx, float fy) const {
        const bv::ScreenRect r = bv::ui_screen_rect(object(path));
        const int x = static_cast<int>(r.x + fx * r.width);
        const int y = static_cast<int>(r.y + (1.0f - fy) * r.height);
        return img.at(x, img.height - 1 - y);
    }
    static bool gold(const std::uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 120; }
    static bool grey(const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 30; }
};

TEST_F(SelectionPicture, LevelButtonsShowTheirGoldStars) {
    engine->settings().set_int("levels_unlocked", 5);
    engine->settings().set_string("stars_value1", star_string("31204"));
    const bv::RgbaImage img = picture(0);
    const int digits[] = {3, 1, 2, 0, 4};
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) {
            const std::string slot = level_open(i) + "/Stars/Slot" + std::to_string(j);
            EXPECT_EQ(gold(at(img, slot, 0.5f, 0.5f)), j <= digits[i - 1]) << "level " << i << ", star " << j;
        }
    // Open buttons are blue, locked ones grey without a star.
    const std::uint8_t* open = at(img, level_open(1), 0.08f, 0.5f);
    EXPECT_GT(open[2], open[0] + 60);
    for (int i : {6, 18, 30}) {
        EXPECT_TRUE(grey(at(img, level_locked(i), 0.08f, 0.5f))) << "level " << i;
        EXPECT_FALSE(gold(at(img, level_locked(i), 0.5f, 0.78f))) << "level " << i;
    }
}

TEST_F(SelectionPicture, MissionCardsShowTheirLocks) {
    engine->settings().set_string("stars_value1", star_string(std::string(28, '4') + "2"));  // 114 stars
    const bv::RgbaImage img = picture(-1);
    // The first range's warm sky; the others show the grey locked card.
    const std::uint8_t* sky = at(img, mission_open(0), 0.3f, 0.15f);
    EXPECT_GT(sky[0], sky[2] + 60);
    for (int k : {1, 2}) EXPECT_TRUE(grey(at(img, mission_locked(k), 0.3f, 0.15f))) << "mission " << k;
}

TEST_F(SelectionPicture, EveryButtonIsOnScreenInLandscapeAndPortrait) {
    engine->settings().set_int("levels_unlocked", 90);
    for (const auto& [w, h] : {std::pair{1280, 800}, std::pair{800, 1280}, std::pair{800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        relaunch();
        (void)picture(0, w, h);
        std::vector<std::string> paths = {"/Menu/LevelSelection/Back", "/Menu/LevelSelection/Caption"};
        for (int i = 1; i <= 30; ++i) paths.push_back(level_open(i));
        for (int k = 0; k < 3; ++k) paths.push_back(mission_open(k));
        paths.push_back("/Menu/MissionSelection/Back");
        for (const std::string& p : paths) {
            const bv::ScreenRect r = bv::ui_screen_rect(object(p));
            EXPECT_GE(r.x, 0.0f) << p;
            EXPECT_GE(r.y, 0.0f) << p;
            EXPECT_LE(r.x + r.width, static_cast<float>(w)) << p;
            EXPECT_LE(r.y + r.height, static_cast<float>(h)) << p;
        }
    }
}

}  // namespace
}  // namespace game::test
