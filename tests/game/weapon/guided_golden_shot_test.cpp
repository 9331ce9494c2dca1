// The air strike's guided shot on the range with four boards (one behind the player) and the HUD's
// consumable buttons: which head it picks, the timeline of its waits in game time, the scope, the
// golden centre shot, a rifle that is not ready, a range without heads, and a shot cut short.
#include "game/weapon/guided_golden_shot.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/harness.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/world/scene/camera.h"
#include "game/level/InGameGUI.h"
#include "game/progression/progress_keys.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/Gun.h"
#include "game/weapon/MouseLook.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/rifle_range.h"

namespace game {
namespace {

class guided_golden_shot_range : public test::RifleRange {
protected:
    void open_range(int air_strikes = 1) {
        engine.settings().set_int(progress::air_strike_count, air_strikes);
        // A golden bullet of an earlier round may have left the slow motion on; a real level
        // starts from its start panel, which sets the time scale anyway.
        bv::Engine::set_time_scale(1.0f);
        open(0, "rifle_guided");
    }
    guided_golden_shot& guided() const { return *object("/Guided").get_component<guided_golden_shot>(); }
    // Harness input, as a bot or a replay would drive the level.
    void act(const bv::Json& action) {
        bv::Json doc = bv::Json::array({action});
        doc[0]["t"] = 0.0;
        for (const bv::InputAction& a : bv::parse_input(doc, "guided test")) bv::apply_input_action(engine, a);
    }
    void play_guided() { act({{"send", "type:guided_golden_shot"}, {"message", "play_golden_shot"}}); }
    // True when the view camera points at the object within a hundredth of a degree.
    bool facing(std::string_view path) const {
        const bv::Transform& view = main_cam().transform();
        const bv::Vec3 to = object(path).transform().position() - view.position();
        return bv::angle_between(view.forward(), to) < 0.01f;
    }
    bool controls_shown() const {
        return shown("/Canvas/Ingame/AirStrikeBtn") && shown("/Canvas/Ingame/MedicBtn") && shown("/Canvas/ZoomIn");
    }
    bool controls_hidden() const {
        return !shown("/Canvas/Ingame/AirStrikeBtn") && !shown("/Canvas/Ingame/MedicBtn") && !shown("/Canvas/ZoomIn");
    }
    // Game time of the only message of that name sent by the guided shot; none if there is none.
    std::optional<double> sent_at(std::string_view name) {
        std::optional<double> at;
        int count = 0;
        for (const bv::Json& line : messages(name))
            if (line["from"] == "/Guided") {
                at = line["time"].get<double>();
                ++count;
            }
        EXPECT_LE(count, 1) << name;
        return at;
    }
    void only_board(std::string_view path) {
        for (const char* board : {"/Board", "/LeftBoard", "/RightBoard", "/RearBoard"})
            object(board).set_active(board == path);
    }
};

TEST_F(guided_golden_shot_range, PicksTheHeadNearestToTheView) {
    open_range();
    ASSERT_EQ(object("/RearBoard/Centre").tag(), "head");
    struct Case {
        const char* hidden;  // a board left out of the range, or none
        float yaw;
        const char* chosen;
    };
    const Case cases[] = {
        {nullptr, 0.0f, "/Board/Centre"},
        {nullptr, 40.0f, "/RightBoard/Centre"},
        {nullptr, -40.0f, "/LeftBoard/Centre"},
        {nullptr, 150.0f, "/RearBoard/Centre"},  // behind where the rig started
        {"/Board", 0.0f, "/LeftBoard/Centre"},   // left and right at the same angle: the first found
        {"/Board", 180.0f, "/RearBoard/Centre"},
    };
    bv::Transform& body = object("/Player").transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << (c.hidden ? " without " : "")
                                        << (c.hidden ? c.hidden : ""));
        if (c.hidden) object(c.hidden).set_active(false);
        body.set_local_rotation(bv::euler(0.0f, c.yaw, 0.0f));
        const bv::GameObject* head = guided().obj_to_shot();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->path(), c.chosen);
        if (c.hidden) object(c.hidden).set_active(true);
    }
    // The tie goes by the order found, not by place: swapped round, the left board still wins.
    object("/Board").set_active(false);
    body.set_local_rotation(bv::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    const bv::Vec3 left = object("/LeftBoard").transform().position();
    object("/LeftBoard").transform().set_position(object("/RightBoard").transform().position());
    object("/RightBoard").transform().set_position(left);
    EXPECT_EQ(guided().obj_to_shot(), &object("/LeftBoard/Centre"));
}

TEST_F(guided_golden_shot_range, LinesUpRaisesAndFiresAGoldenCentreShotOnTime) {
    open_range();
    object("/Board").set_active(false);  // leaves the tie of left and right: the view turns left
    Gun& g = gun();
    const int bullets = hud().bullet_remaining;
    engine.trace().clear();
    const double played = engine.time();
    play_guided();
    EXPECT_TRUE(guided_golden_shot::is_auto_shot);
    EXPECT_TRUE(controls_hidden());
    EXPECT_FALSE(facing("/LeftBoard/Centre"));

    std::optional<double> look_off, turned, look_on;
    while (engine.time() < played + 1.0 && !look_on) {
        step();
        if (!look().enabled() && !look_off) {
            look_off = engine.time();
            EXPECT_FALSE(rig().enabled());
            EXPECT_FALSE(facing("/LeftBoard/Centre"));
        }
        if (facing("/LeftBoard/Centre") && !turned) turned = engine.time();
        if (look_off && look().enabled()) look_on = engine.time();
        if (look_off && !look_on) {
            EXPECT_TRUE(controls_hidden());
            EXPECT_TRUE(guided_golden_shot::is_auto_shot);
        }
    }
    ASSERT_TRUE(look_off && turned && look_on);
    const std::optional<double> zoomed = sent_at("zoom_pressed");
    const std::optional<double> fired = sent_at("shoot_pressed");
    ASSERT_TRUE(zoomed && fired);
    // Each wait resumes on the first frame at or after its time.
    EXPECT_GE(*look_off - played, 0.1 - 1e-6);
    EXPECT_LT(*look_off - played, 0.1 + test::kFrame);
    EXPECT_NEAR(*turned - *look_off, test::kFrame, 1e-6);
    EXPECT_GE(*zoomed - *turned, 0.15 - 1e-6);
    EXPECT_LT(*zoomed - *turned, 0.15 + test::kFrame);
    EXPECT_GE(*fired - *zoomed, 0.15 - 1e-6);
    EXPECT_LT(*fired - *zoomed, 0.15 + test::kFrame);
    EXPECT_DOUBLE_EQ(*look_on, *fired);
    EXPECT_TRUE(rig().enabled());
    EXPECT_TRUE(controls_shown());

    // The shot went through the screen centre onto the board's centre and flies golden.
    std::vector<std::string> sent;
    for (const bv::Json& line : engine.trace().of_kind("message"))
        if (line["from"] == "/Guided") sent.push_back(line["name"]);
    EXPECT_EQ(sent, (std::vector<std::string>{"zoom_pressed", "this_is_golden_shot", "shoot_pressed"}));
    EXPECT_EQ(messages("this_is_golden_shot")[0]["to"], g.game_object().path());
    EXPECT_EQ(hud().bullet_remaining, bullets - 1);
    EXPECT_FALSE(g.is_golden_bullet);
    EXPECT_FALSE(guided_golden_shot::is_auto_shot);  // spent by the hit, before the routine's end
    ASSERT_EQ(messages("set_final_score").size(), 1u);
    EXPECT_EQ(messages("set_final_score")[0]["arg"], 11);
    EXPECT_EQ(messages("set_final_gb")[0]["arg"], "/LeftBoard");
    EXPECT_LT(glm::distance(g.hit.point, object("/LeftBoard/Centre").transform().position()), 1e-4f);
    EXPECT_TRUE(golden_effect_controller::is_golden_bullet);
    EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 0.5f);
}

TEST_F(guided_golden_shot_range, RaisesTheScopeOnlyWhenItIsDown) {
    for (const bool zoomed_before : {false, true}) {
        SCOPED_TRACE(testing::Message() << "zoomed before " << zoomed_before);
        open_range();
        if (zoomed_before) send("Player", "zoom_pressed");
        step();
        ASSERT_EQ(Gun::Zooming, zoomed_before);
        engine.trace().clear();
        play_guided();
        run_for(0.5);
        EXPECT_EQ(sent_at("zoom_pressed").has_value(), !zoomed_before);
        EXPECT_TRUE(sent_at("shoot_pressed").has_value());
        // The scope is up for the shot either way, and the shot scores the centre.
        ASSERT_EQ(messages("set_final_score").size(), 1u);
        EXPECT_EQ(messages("set_final_score")[0]["arg"], 11);
        EXPECT_EQ(messages("set_final_gb")[0]["arg"], "/Board");
    }
}

TEST_F(guided_golden_shot_range, DuringTheBoltItTurnsAndRaisesButFiresNothing) {
    open_range();
    only_board("/RightBoard");
    Gun& g = gun();
    send("Player", "shoot_pressed");  // an ordinary shot: the rifle goes into its cycle
    for (int i = 0; i < 120 && g.gunState != Gun::kBolting; ++i) step();
    ASSERT_EQ(g.gunState, Gun::kBolting);
    const int bullets = hud().bullet_remaining;
    engine.trace().clear();
    const double played = engine.time();
    play_guided();
    std::optional<double> cleared;
    bool faced_at_shot = false;
    int state_at_shot = -1;
    while (!cleared && engine.time() < played + 2.0) {
        const bool fired_before = sent_at("shoot_pressed").has_value();
        step();
        if (!fired_before && sent_at("shoot_pressed")) {
            faced_at_shot = facing("/RightBoard/Centre");
            state_at_shot = g.gunState;
        }
        if (!guided_golden_shot::is_auto_shot) cleared = engine.time();
    }
    ASSERT_TRUE(cleared);
    const std::optional<double> fired = sent_at("shoot_pressed");
    ASSERT_TRUE(fired);
    // The scope went up for the shot and, with no golden bullet to lower it, down again at the
    // end, so the next aim raises it instead of lowering it.
    std::vector<double> zooms;
    for (const bv::Json& line : messages("zoom_pressed"))
        if (line["from"] == "/Guided") zooms.push_back(line["time"].get<double>());
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_LT(zooms[0], *fired);
    EXPECT_DOUBLE_EQ(zooms[1], *cleared);
    EXPECT_FALSE(Gun::Zooming);
    EXPECT_TRUE(faced_at_shot);
    EXPECT_EQ(state_at_shot, Gun::kBolting);
    EXPECT_EQ(hud().bullet_remaining, bullets);
    EXPECT_TRUE(messages("set_final_score").empty());
    EXPECT_TRUE(messages("bullet_hit_score").empty());
    // Nothing hit a board, so the routine's own end clears the flag, 0.2 s after the refused shot.
    EXPECT_GE(*cleared - *fired, 0.2 - 1e-6);
    EXPECT_LT(*cleared - *fired, 0.2 + test::kFrame);
    // The golden aim waits for the next shot that the rifle takes.
    EXPECT_TRUE(g.is_golden_bullet);
    wait_ready();
    send("Player", "shoot_pressed");
    EXPECT_EQ(hud().bullet_remaining, bullets - 1);
    EXPECT_FALSE(g.is_golden_bullet);
}

// "zoom_pressed" toggles the scope: whatever the guided shot met, the scope is down afterwards
// and the next aim raises it (and its shot lowers it) the right way round.
TEST_F(guided_golden_shot_range, LeavesTheScopeDownAndTheNextAimTheRightWayRound) {
    enum class When { during_the_bolt, during_a_held_aim };
    for (const When when : {When::during_the_bolt, When::during_a_held_aim}) {
        SCOPED_TRACE(when == When::during_the_bolt ? "during the bolt" : "during a held aim");
        open_range();
        hud().total_score_req = 100;  // the golden hit must not end the level
        Gun& g = gun();
        if (when == When::during_the_bolt) {
            send("Player", "shoot_pressed");  // a shot at nothing: the rifle goes into its cycle
            for (int i = 0; i < 120 && g.gunState != Gun::kBolting; ++i) step();
            ASSERT_EQ(g.gunState, Gun::kBolting);
        } else {
            ASSERT_TRUE(raise_scope());
        }
        play_guided();
        // The guided shot runs; a golden bullet, if one flies, lands and gives the view back.
        bool flew = false;
        for (int i = 0; i < 900 && (guided_golden_shot::is_auto_shot || golden_effect_controller::is_golden_bullet ||
                                    !look().enabled());
             ++i) {
            step();
            flew = flew || golden_effect_controller::is_golden_bullet;
        }
        ASSERT_FALSE(guided_golden_shot::is_auto_shot);
        ASSERT_FALSE(golden_effect_controller::is_golden_bullet);
        EXPECT_EQ(flew, when == When::during_a_held_aim);
        if (when == When::during_a_held_aim) {
            // The finger that held the aim lifts only now.
            EXPECT_FALSE(Gun::Zooming);
            release();
        }
        wait_ready();
        EXPECT_FALSE(Gun::Zooming) << "the scope stays down while nobody aims";
        step(30);
        EXPECT_FALSE(Gun::Zooming);
        ASSERT_TRUE(raise_scope());
        EXPECT_TRUE(Gun::Zooming) << "the next aim raises it";
        release();
        EXPECT_FALSE(Gun::Zooming) << "and its shot lowers it";
    }
}

TEST_F(guided_golden_shot_range, FacesABoardBehindThePlayerAndScoresItsCentre) {
    open_range();
    only_board("/RearBoard");
    engine.trace().clear();
    play_guided();
    for (int i = 0; i < 60 && !sent_at("shoot_pressed"); ++i) step();
    EXPECT_TRUE(facing("/RearBoard/Centre"));
    EXPECT_LT(main_cam().transform().forward().z, -0.99f);
    ASSERT_EQ(messages("set_final_score").size(), 1u);
    EXPECT_EQ(messages("set_final_score")[0]["arg"], 11);
    EXPECT_EQ(messages("set_final_gb")[0]["arg"], "/RearBoard");
}

TEST_F(guided_golden_shot_range, WithoutHeadsNothingIsFiredAndTheControlsStayHidden) {
    open_range();
    only_board("");
    const int bullets = hud().bullet_remaining;
    engine.trace().clear();
    play_guided();
    EXPECT_FALSE(guided_golden_shot::is_auto_shot);
    run_for(1.0);
    EXPECT_TRUE(controls_hidden());
    for (const char* name : {"zoom_pressed", "this_is_golden_shot", "shoot_pressed"})
        EXPECT_TRUE(messages(name).empty()) << name;
    EXPECT_EQ(hud().bullet_remaining, bullets);
    EXPECT_TRUE(look().enabled());
    EXPECT_TRUE(rig().enabled());
}

TEST_F(guided_golden_shot_range, AnEmptyEntryIsLoggedAndTheOthersAreHandled) {
    open_range();
    guided().objs_to_disable.insert(guided().objs_to_disable.begin() + 1, bv::Ref<bv::GameObject>());
    bv::LogCapture log;
    play_guided();
    EXPECT_EQ(log.count("guided_golden_shot Error : Obj not found"), 1);
    EXPECT_TRUE(controls_hidden());
    run_for(0.5);
    EXPECT_EQ(log.count("guided_golden_shot Error : Obj not found"), 2);
    EXPECT_TRUE(controls_shown());
    EXPECT_EQ(messages("set_final_score").size(), 1u);
}

TEST_F(guided_golden_shot_range, AirStrikeButtonPlaysTheWholeGuidedShotOnce) {
    open_range(2);
    const int bullets = hud().bullet_remaining;
    engine.trace().clear();
    act({{"press", "/Canvas/Ingame/AirStrikeBtn"}});
    EXPECT_EQ(engine.settings().get_int(progress::air_strike_count), 1);
    EXPECT_EQ(text("/Canvas/Ingame/AirStrikeCount"), "1");
    // Lines up, fires golden, flies to the board in slow motion and the camera comes back.
    bool flew = false;
    for (int i = 0; i < 600 && !(flew && !golden_effect_controller::is_golden_bullet); ++i) {
        step();
        flew = flew || golden_effect_controller::is_golden_bullet;
    }
    ASSERT_TRUE(flew);
    EXPECT_FALSE(golden_effect_controller::is_golden_bullet);
    for (const char* name : {"this_is_golden_shot", "shoot_pressed", "set_final_score", "finish_zoom"})
        EXPECT_EQ(messages(name).size(), 1u) << name;
    // The same name reaches the announcer from the golden bullet.
    std::vector<std::string> played_to;
    for (const bv::Json& line : messages("play_golden_shot")) played_to.push_back(line["to"]);
    EXPECT_EQ(played_to, (std::vector<std::string>{"/Guided", "/Announcer"}));
    const std::vector<bv::Json> scored = messages("bullet_hit_score");
    ASSERT_EQ(scored.size(), 1u);
    EXPECT_EQ(scored[0]["to"], "/Board");
    EXPECT_EQ(scored[0]["arg"], 11);
    EXPECT_EQ(hud().current_score, 11);
    EXPECT_EQ(hud().bullet_remaining, bullets - 1);
    EXPECT_FALSE(guided_golden_shot::is_auto_shot);
    EXPECT_FALSE(Gun::Zooming);
    EXPECT_FLOAT_EQ(bv::Engine::time_scale(), 1.0f);
    EXPECT_TRUE(look().enabled());
    EXPECT_TRUE(rig().enabled());
    EXPECT_TRUE(controls_shown());
    EXPECT_EQ(count_named("cam_object"), 0);
}

TEST_F(guided_golden_shot_range, AShotCutShortLeavesNoCentreHitBehind) {
    for (const bool level_left : {false, true}) {
        SCOPED_TRACE(level_left ? "level left" : "guided object switched off");
        open_range();
        play_guided();
        for (int i = 0; i < 60 && look().enabled(); ++i) step();
        ASSERT_FALSE(look().enabled());
        ASSERT_TRUE(guided_golden_shot::is_auto_shot);
        if (level_left) {
            load(0, "rifle_range");
        } else {
            object("/Guided").set_active(false);
        }
        step();
        EXPECT_FALSE(guided_golden_shot::is_auto_shot);
        EXPECT_TRUE(look().enabled());
        EXPECT_TRUE(rig().enabled());
    }
}

}  // namespace
}  // namespace game
