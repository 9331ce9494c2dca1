// The clip display: one icon per loaded cartridge from entry 1 on, starting full at the weapon's
// clip-size level, and the spent-cartridge animation whenever the count drops below full.
#include "game/weapon/clip_size_manager.h"

#include <gtest/gtest.h>

#include "game/progression/game_data.h"
#include "game/weapon/golden_scene.h"

namespace game {
namespace {

class clip_size_manager_scene : public test::GoldenRange {
protected:
    // "10111" style: which of entries 0..n-1 show, and whether the spent animation does.
    std::string icons(int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += shown("/ClipPanel/Icon" + std::to_string(i)) ? '1' : '0';
        return out;
    }
    bool spent() { return shown("/ClipPanel/Spent"); }
};

TEST_F(clip_size_manager_scene, StartsFullAtTheClipSizeLevelAndFollowsTheLoadedCount) {
    open();
    game_data::Instance(engine).ist_clip_size = 4;
    spawn("golden_clip_display", {});
    step();
    EXPECT_EQ(icons(6), "011110");
    EXPECT_FALSE(spent());
    EXPECT_EQ(object("/ClipPanel").get_component<clip_size_manager>()->last_time_bullets, 4);

    struct Case {
        int loaded;
        const char* shown;
        bool spent;
    };
    for (const Case& c :
         {Case{4, "011110", false}, Case{7, "011111", false}, Case{2, "011000", true}, Case{0, "000000", true}}) {
        object("/ClipPanel/Spent").set_active(false);
        engine.send(object("/ClipPanel"), "set_bullet_active", c.loaded);
        EXPECT_EQ(icons(6), c.shown) << c.loaded;
        EXPECT_EQ(spent(), c.spent) << c.loaded;
    }
}

TEST_F(clip_size_manager_scene, SingleEntryDisplayOnlyShowsTheSpentAnimation) {
    open();
    spawn("golden_clip_display_single", {});
    step();
    engine.send(object("/ClipPanel"), "set_bullet_active", 0);
    EXPECT_EQ(icons(1), "1");
    EXPECT_TRUE(spent());
}

}  // namespace
}  // namespace game
