// The shipped level scene played through the harness's input actions as a player would, on
// windows of several shapes: touches that begin on the HUD's buttons and panels stay with the UI,
// a drag begun on the aim area keeps aiming over them, the keys act as the phone's back button
// and the panels' main buttons, and the wheel and + / - turn the zoom between the rifle's limits.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/harness.h"
#include "engine/core/log.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/slider.h"
#include "engine/world/ui/ui_rect.h"
#include "game/level/InGameGUI.h"
#include "game/level/level_scene.h"
#include "game/weapon/Gun.h"
#include "game/weapon/MouseLook.h"

namespace game {
namespace {

struct Screen {
    int width;
    int height;
};

constexpr Screen kScreens[] = {{800, 480}, {1280, 800}, {2560, 1080}, {1024, 768}};

class level_controls : public test::LevelScene {
protected:
    // Level 1 at this window size, the tutorial done, the start panel still up.
    void open(Screen s = {1280, 800}, int air_strikes = 1) {
        engine.set_screen_size(s.width, s.height);
        engine.settings().set_int("tutorial", 1);
        engine.settings().set_int("air_strike_count", air_strikes);
        // Offline: a pause online brings up the house interstitial, whose close button takes
        // the first back key.
        engine.settings().set_string("network", "not_reachable");
        load(1, "1");
        step(10);
    }
    void play() {
        act({{"press", "/HUD/StartPanel/Box/Play"}});
        run_for(1.5);  // the opening swing to the start direction
        ASSERT_EQ(hud().Mode, InGameGUI::kModePlaying);
        // The level scene carries its tutorial manager: the start finds it and says nothing.
        EXPECT_EQ(log.count("tut_manager not found"), 0);
    }
    void act(bv::Json action) {
        action["t"] = 0.0;
        for (const bv::InputAction& a : bv::parse_input(bv::Json::array({action}), "controls test"))
            bv::apply_input_action(engine, a);
    }
    void touch(const char* phase, bv::Vec2 at, int finger = 0) {
        act({{"touch", phase}, {"finger", finger}, {"x", at.x}, {"y", at.y}});
    }
    void key(const char* name) {
        act({{"key", name}, {"state", "down"}});
        step();
        act({{"key", name}, {"state", "up"}});
        step();
    }
    [[nodiscard]] bv::Vec2 centre_of(const char* path) const { return bv::ui_screen_rect(object(path)).center(); }
    [[nodiscard]] bv::Vec2 screen_middle() const {
        return {0.5f * static_cast<float>(engine.screen_width()), 0.5f * static_cast<float>(engine.screen_height())};
    }
    [[nodiscard]] Gun& gun() const { return *engine.find_with_tag("gun")->get_component<Gun>(); }
    [[nodiscard]] MouseLook& look() const { return *object("/Player").get_component<MouseLook>(); }
    [[nodiscard]] bv::Slider& zoom_slider() const {
        return *object("/HUD/Ingame/ZoomSlider").get_component<bv::Slider>();
    }
    [[nodiscard]] float fov() { return bv::main_camera(engine)->field_of_view; }

    bv::LogCapture log;

    // Holds a finger at `at` for `seconds` and lifts it there, watching that the rifle never rises.
    void hold_and_lift(bv::Vec2 at, double seconds) {
        touch("down", at);
        bool aimed = false;
        const double end = engine.unscaled_time() + seconds;
        while (engine.unscaled_time() < end) {
            step();
            aimed = aimed || Gun::Zooming || look().slider_finger_id != -1;
        }
        touch("up", at);
        step(3);
        EXPECT_FALSE(aimed || Gun::Zooming) << "the rifle rose";
    }
};

TEST_F(level_controls, TouchesThatBeginOnTheUiNeverReachTheAim) {
    struct Case {
        const char* name;
        const char* path;  // where the finger goes down and lifts
        bool open_store;
        int mode_after;
    };
    const Case cases[] = {
        // The press itself still works: the level pauses when the finger lifts.
        {"held press on the pause button", "/HUD/Ingame/TopBar/Pause", false, InGameGUI::kModePaused},
        {"press on the open store panel", "/HUD/StorePanel/Box", true, InGameGUI::kModePlaying},
        {"press on the zoom slider", "/HUD/Ingame/ZoomSlider", false, InGameGUI::kModePlaying},
        {"press on the top bar", "/HUD/Ingame/TopBar", false, InGameGUI::kModePlaying},
    };
    for (const Screen s : kScreens)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s.width) + "x" + std::to_string(s.height));
            // Without air strikes left, the air strike button opens the store.
            open(s, c.open_store ? 0 : 1);
            play();
            if (c.open_store) act({{"press", "/HUD/Ingame/AirStrikeBtn"}});
            step();
            ASSERT_EQ(shown("/HUD/StorePanel"), c.open_store);
            const int bullets = hud().bullet_remaining;
            engine.trace().clear();
            hold_and_lift(centre_of(c.path), 1.0);
            EXPECT_EQ(hud().bullet_remaining, bullets);
            EXPECT_TRUE(messages("make_true_late_update").empty());
            EXPECT_TRUE(messages("shoot_pressed").empty());
            EXPECT_EQ(hud().Mode, c.mode_after);
        }
}

TEST_F(level_controls, ADragBegunOnTheAimAreaAimsOverAButtonAndFiresWithoutPressingIt) {
    for (const Screen s : kScreens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        open(s);
        play();
        const int bullets = hud().bullet_remaining;
        touch("down", screen_middle());
        for (int i = 0; i < 90 && !look().zoom; ++i) step();
        ASSERT_TRUE(Gun::Zooming);
        const bv::Vec2 pause = centre_of("/HUD/Ingame/TopBar/Pause");
        touch("move", 0.5f * (screen_middle() + pause));
        step();
        touch("move", pause);
        step();
        EXPECT_TRUE(Gun::Zooming) << "still aiming over the button";
        touch("up", pause);
        step(3);
        EXPECT_EQ(hud().bullet_remaining, bullets - 1);
        EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying) << "the pause button was not pressed";
    }
}

TEST_F(level_controls, BackKeysPauseAndResumeAndSubmitKeysPressTheMainButton) {
    for (const char* back : {"escape", "backspace"}) {
        SCOPED_TRACE(back);
        open();
        key("return");  // PLAY on the start panel
        EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying);
        EXPECT_EQ(log.count("tut_manager not found"), 0);
        EXPECT_FALSE(shown("/HUD/StartPanel"));
        run_for(1.0);
        key(back);
        EXPECT_EQ(hud().Mode, InGameGUI::kModePaused);
        EXPECT_TRUE(shown("/HUD/PausePanel"));
        EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 0.0f);
        key(back);
        EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying);
        EXPECT_FALSE(shown("/HUD/PausePanel"));
        EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 1.0f);
        // Space resumes a paused level too; back closes an open panel.
        key(back);
        key("space");
        EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying);
        open(Screen{1280, 800}, 0);
        key("return");
        EXPECT_EQ(log.count("tut_manager not found"), 0);
        run_for(1.0);
        act({{"press", "/HUD/Ingame/AirStrikeBtn"}});
        step();
        ASSERT_TRUE(shown("/HUD/StorePanel"));
        key(back);
        EXPECT_FALSE(shown("/HUD/StorePanel"));
        EXPECT_TRUE(shown("/HUD/Ingame"));
        EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying);
    }
}

TEST_F(level_controls, AFingerLiftedWhilePausedCallsTheAimOffWithoutAShot) {
    open();
    play();
    const int bullets = hud().bullet_remaining;
    touch("down", screen_middle());
    for (int i = 0; i < 90 && !look().zoom; ++i) step();
    ASSERT_TRUE(Gun::Zooming);
    key("escape");
    ASSERT_EQ(hud().Mode, InGameGUI::kModePaused);
    touch("up", screen_middle());
    step(3);
    key("escape");
    ASSERT_EQ(hud().Mode, InGameGUI::kModePlaying);
    run_for(1.0);
    EXPECT_EQ(hud().bullet_remaining, bullets);
    EXPECT_FALSE(Gun::Zooming);
    EXPECT_EQ(look().slider_finger_id, -1);
    // The next aim works as ever.
    touch("down", screen_middle());
    for (int i = 0; i < 90 && !look().zoom; ++i) step();
    EXPECT_TRUE(Gun::Zooming);
    touch("up", screen_middle());
    step(3);
    EXPECT_EQ(hud().bullet_remaining, bullets - 1);
}

TEST_F(level_controls, WheelAndPlusMinusZoomBetweenTheRiflesLimits) {
    open();
    play();
    touch("down", screen_middle());
    for (int i = 0; i < 90 && !look().zoom; ++i) step();
    ASSERT_TRUE(Gun::Zooming);
    step();
    const float widest = fov();
    const float narrowest = widest - gun().zoom_threshold;
    ASSERT_GT(gun().zoom_threshold, 0.0f);
    EXPECT_FLOAT_EQ(widest, 40.0f);

    // One notch a tenth of the way; many notches stop at the slider's end.
    act({{"scroll", 1}});
    step(2);
    EXPECT_NEAR(zoom_slider().value, 0.1f, 1e-5f);
    EXPECT_NEAR(fov(), widest - 0.1f * gun().zoom_threshold, 1e-4f);
    for (int i = 0; i < 15; ++i) {
        act({{"scroll", 1}});
        step();
    }
    step();
    EXPECT_FLOAT_EQ(zoom_slider().value, 1.0f);
    EXPECT_NEAR(fov(), narrowest, 1e-4f);
    for (int i = 0; i < 3; ++i) key("-");
    EXPECT_NEAR(zoom_slider().value, 0.7f, 1e-5f);
    for (const char* in : {"=", "+", "keypad +"}) key(in);
    EXPECT_FLOAT_EQ(zoom_slider().value, 1.0f);
    act({{"scroll", -25}});
    step(2);
    EXPECT_FLOAT_EQ(zoom_slider().value, 0.0f);
    EXPECT_NEAR(fov(), widest, 1e-4f);
    // The thumb shows where the zoom stands, on the slider's track.
    const bv::ScreenRect track = bv::ui_screen_rect(object("/HUD/Ingame/ZoomSlider/Track"));
    EXPECT_NEAR(centre_of("/HUD/Ingame/ZoomSlider/Track/Handle").y, track.y, 1e-3f);
    key("=");
    EXPECT_NEAR(centre_of("/HUD/Ingame/ZoomSlider/Track/Handle").y, track.y + 0.1f * track.height, 1e-3f);

    // Paused, the wheel does nothing.
    touch("up", screen_middle());
    step(2);
    key("escape");
    ASSERT_EQ(hud().Mode, InGameGUI::kModePaused);
    const float before = zoom_slider().value;
    act({{"scroll", 3}});
    step(2);
    EXPECT_FLOAT_EQ(zoom_slider().value, before);
}

}  // namespace
}  // namespace game
