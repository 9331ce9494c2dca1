// The guided first shot's panel chain and the enemy hints of the first levels, in a small scene
// with eight hint panels, a player, a camera and two soldiers 10 and 50 units ahead.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/level/GameManager.h"
#include "game/level/level_scene.h"
#include "game/tutorial/hint_mover.h"

namespace game {
namespace {

class tutorial_scene : public test::LevelScene {
protected:
    void load_with_key(int tutorial, int level = 1) {
        engine.settings().set_int("tutorial", tutorial);
        load(level, "tutorial_test");
        step();
    }

    // Which of the eight panels are shown, as a string of 0 and 1 in chain order.
    std::string panels() const {
        std::string out;
        for (const char* p : {"Bullets", "Total", "Time", "Score", "Auto", "Stabiliser", "Aim", "Shoot"})
            out += shown(std::string("/Tutorial/") + p) ? '1' : '0';
        return out;
    }

    void send(const char* operation) {
        engine.send(object("/Tutorial"), operation);
        step();
    }

    [[nodiscard]] std::vector<bv::GameObject*> hints() const {
        std::vector<bv::GameObject*> out;
        for (hint_mover* h : engine.find_objects_of_type<hint_mover>()) out.push_back(&h->game_object());
        return out;
    }
};

TEST_F(tutorial_scene, PanelsStepInOrderAndTheShotMarksTheTutorialDone) {
    load_with_key(0);
    EXPECT_EQ(panels(), "10000000");
    const char* chain[] = {"total_bullets_tut", "time_tut", "score_tut", "auto", "stablizer_tut"};
    const char* expected[] = {"01000000", "00100000", "00010000", "00001000", "00000100"};
    for (int i = 0; i < 5; ++i) {
        send(chain[i]);
        EXPECT_EQ(panels(), expected[i]) << chain[i];
    }
    EXPECT_TRUE(messages("tut_end_com").empty()) << "the look stays locked until the aim step";
    send("aim_tut");
    EXPECT_EQ(panels(), "00000010");
    ASSERT_EQ(messages("tut_end_com").size(), 1u);
    EXPECT_EQ(messages("tut_end_com")[0]["to"], "/Player");
    EXPECT_EQ(engine.settings().get_int("tutorial", -1), 0);

    send("aim_tut_com");
    EXPECT_EQ(panels(), "00000001");
    send("shoot_tut_com");
    EXPECT_EQ(panels(), "00000000");
    EXPECT_EQ(engine.settings().get_int("tutorial", -1), 1);
}

TEST_F(tutorial_scene, AShotBeforeTheAimWatchFiresStillClearsTheHints) {
    load_with_key(0);
    for (const char* op : {"total_bullets_tut", "time_tut", "score_tut", "auto", "stablizer_tut", "aim_tut"}) send(op);
    EXPECT_EQ(panels(), "00000010");
    send("shoot_tut_com");  // the look reports the shot; the watch never saw the 5 ring
    EXPECT_EQ(panels(), "00000000");
    EXPECT_EQ(engine.settings().get_int("tutorial", -1), 1);
}

TEST_F(tutorial_scene, DoneTutorialShowsNoPanel) {
    load_with_key(1);
    EXPECT_EQ(panels(), "00000000");
}

TEST_F(tutorial_scene, HintsFlyToEverySoldierInTheFirstThreeLevelsOnly) {
    for (int level : {3, 4}) {
        load_with_key(1, level);
        engine.send(object("/Hints"), "custom_start");
        step();
        EXPECT_EQ(hints().size(), level <= 3 ? 2u : 0u) << "level " << level;
    }

    // 25 units per second: the near soldier (10 units) is reached within half a second.
    load_with_key(1, 1);
    engine.send(object("/Hints"), "custom_start");
    run_for(0.3);
    ASSERT_EQ(hints().size(), 2u);
    for (bv::GameObject* h : hints()) EXPECT_NEAR(h->transform().position().z, 25.0f * 0.3f, 0.5f);
    run_for(0.2);
    EXPECT_EQ(hints().size(), 1u) << "the marker of the near soldier is gone on arrival";

    // A soldier removed before the marker arrives takes its marker with it at once.
    engine.destroy(object("/Far"));
    step(2);
    EXPECT_TRUE(hints().empty());
}

TEST_F(tutorial_scene, StopHelpHidesTheHintObject) {
    load_with_key(1);
    engine.send(object("/Hints"), "stop_help");
    step();
    EXPECT_FALSE(shown("/Hints"));
    EXPECT_EQ(engine.find_with_tag("tut_manager"), nullptr) << "a later level start no longer reaches it";
}

}  // namespace
}  // namespace game
