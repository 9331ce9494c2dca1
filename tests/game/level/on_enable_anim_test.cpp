// The floating score text: shown, it plays its clip and hides itself when the clip is over.
#include "game/level/on_enable_anim.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

// Each test begins in the scene after one stepped frame, before the score text has been shown.
class on_enable_anim_scene : public test::LevelScene {
protected:
    void SetUp() override {
        load(1, "level_score_text");
        step();
    }
    bv::GameObject& popup() { return object("/ScoreFloat"); }
    bv::Animation& anim() { return *popup().get_component<bv::Animation>(); }
};

TEST_F(on_enable_anim_scene, ShownTextPlaysItsClipAndHidesAfterIt) {
    popup().set_active(true);
    EXPECT_TRUE(anim().is_playing("level_score_pop"));
    // The two runs bracket the hide: the text is still up after 0.45 s and gone by 0.55 s.
    run_for(0.45);
    EXPECT_TRUE(popup().active_self());
    run_for(0.1);
    EXPECT_FALSE(popup().active_self());
}

TEST_F(on_enable_anim_scene, ScoreWording) {
    struct Case {
        int score;
        const char* shown;
    };
    const Case cases[] = {{7, "+7 points"}, {10, "+10 points"}, {11, "BullsEye"}, {0, "You have Missed"}};
    for (const Case& c : cases) {
        popup().set_active(true);
        engine.send(popup(), "set_text", c.score);
        EXPECT_EQ(text("/ScoreFloat/Label"), c.shown) << c.score;
        // Hiding the text here lets the next score start from a fresh activation.
        popup().set_active(false);
    }
}

// The miss arrives 0.3 s into the show clip. At 0.7 s the first hide would already have fired, yet
// the text must still be up. By 1.15 s the miss clip's own hide must have run.
TEST_F(on_enable_anim_scene, MissPlaysItsOwnClipAndReplacesThePendingHide) {
    popup().set_active(true);
    run_for(0.3);
    engine.send(popup(), "set_text", 0);
    EXPECT_TRUE(anim().is_playing("new_missed"));
    EXPECT_LT(bv::angle_between(popup().transform().local_rotation(), bv::Quat{1.0f, 0.0f, 0.0f, 0.0f}), 0.01f);
    run_for(0.4);  // past the show clip's end: still shown
    EXPECT_TRUE(popup().active_self());
    run_for(0.45);
    EXPECT_FALSE(popup().active_self());
}

}  // namespace
}  // namespace game
