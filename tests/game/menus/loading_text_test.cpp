// The loading screen of the menu: the "99%" hold, "Done", the continue button, and a request for
// a scene that does not exist.
#include "game/menus/loading_text.h"

#include "game/level/GameManager.h"
#include "game/menus/menu_scene.h"

namespace game::test {
namespace {

class LoadingScreen : public MenuScene {
protected:
    LoadingScreen() {
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        load("main_menu");
        step();
    }

    void open(const std::string& scene) {
        object("/Menu/Loading").set_active(true);
        send("/Menu/Loading", "start_loading", scene);
    }
    [[nodiscard]] std::string shown_text() const { return text("/Menu/Loading/Box/Percent"); }
};

TEST_F(LoadingScreen, HoldsAt99ThirtyFramesThenDoneThenSwitchesByItself) {
    GameManager::level_no = 1;
    open("1");
    int held = 0, done = 0;
    int last_percent = 0;
    for (int i = 0; i < 120 && engine->scene_name() == "main_menu"; ++i) {
        step();
        if (engine->scene_name() != "main_menu") break;
        const std::string t = shown_text();
        if (t == "99%") ++held;
        if (t == "Done") ++done;
        if (held == 0 && done == 0) {
            // Before the hold the figure only climbs, and never reaches the hold's own.
            ASSERT_EQ(t.back(), '%') << t;
            const int percent = std::stoi(t);
            EXPECT_GE(percent, last_percent) << t;
            EXPECT_LT(percent, 99) << t;
            last_percent = percent;
        }
    }
    // Loaded within a frame or two, yet the whole hold shows.
    EXPECT_EQ(held, loading_text::kHoldFrames);
    EXPECT_GE(done, 1);
    EXPECT_LE(done, loading_text::kTickFrames);
    EXPECT_EQ(engine->scene_name(), "1");
}

TEST_F(LoadingScreen, ContinueDoesNothingBeforeDoneAndSwitchesAtOnceAfter) {
    open("1");
    step(5);
    press("/Menu/Loading/Box/Continue");
    step(loading_text::kHoldFrames - 3);
    EXPECT_EQ(engine->scene_name(), "main_menu");
    const loading_text* screen = object("/Menu/Loading").get_component<loading_text>();
    EXPECT_FALSE(screen->next_pressed);
    // To "Done", then a frame into the eight-frame tick, so only the button can hurry it.
    while (shown_text() != "Done") step();
    ASSERT_FALSE(object("/Menu/Loading").get_component<loading_text>()->next_pressed);
    press("/Menu/Loading/Box/Continue");
    EXPECT_EQ(step_until_scene("1", 3), 1);
}

TEST_F(LoadingScreen, AMissingSceneIsRefusedAndTheScreenCloses) {
    for (const char* name : {"no_such_scene", "../1", ""}) {
        SCOPED_TRACE(name);
        logs.clear();
        open(name);
        step(3);
        EXPECT_TRUE(logs.contains("cannot be loaded")) << name;
        EXPECT_FALSE(shown("/Menu/Loading"));
        EXPECT_EQ(engine->scene_name(), "main_menu");
        step(60);
        EXPECT_EQ(engine->scene_name(), "main_menu");
    }
    // The screen still works afterwards.
    open("1");
    EXPECT_GT(step_until_scene("1", 60), 0);
}

}  // namespace
}  // namespace game::test
