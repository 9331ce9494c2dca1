// The rifle's fire cycle and shot outcomes, played on the range through touches and harness
// messages: the full aim-and-shoot gesture, the cycle's refusals, reloads, and what each kind of
// hit leads to.
#include "game/weapon/Gun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "app/harness.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/world/animation/animation.h"
#include "engine/world/animation/animator.h"
#include "engine/world/audio/audio_source.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/slider.h"
#include "game/level/InGameGUI.h"
#include "game/progression/game_data.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/GunHanddle.h"
#include "game/weapon/MouseLook.h"
#include "game/weapon/guided_golden_shot.h"
#include "game/weapon/rifle_range.h"
#include "engine/world/audio/sound_files.h"

namespace game {
namespace {

using test::RifleRange;

// The tests drive the rifle in two ways: by touches, which go through the look, the arms and the
// scope, or by messages sent straight to the player or the rifle, which skip the raise. In both
// cases a shot needs kReady and then passes through cooldown and bolt or reload before the next.
// sent() counts messages of one name to any receiver since the trace was last cleared.
class Gun_range : public RifleRange {
protected:
    int sent(std::string_view name) { return static_cast<int>(messages(name).size()); }
};

TEST_F(Gun_range, OneFullShotFromFingerDownToTheWorkedBolt) {
    // The drag check further down works out degrees from pixels and holds just for a sensitivity
    // of 1.
    MouseLook::sensitivity = 1.0f;
    open();
    Gun& g = gun();
    ASSERT_EQ(g.game_object().name(), "Rifle1");  // fresh install: weapon number 1, second entry
    EXPECT_TRUE(look().is_flag_ignore_limit);
    EXPECT_FLOAT_EQ(main_cam().field_of_view, 60.0f);
    // Opening the scene sends messages of its own. Clearing here makes the later counts cover the
    // gesture alone.
    engine.trace().clear();

    // Finger down on the aim area: the rifle rises and casts its aim ray.
    touch("down", 0, 640, 400);
    step();
    bv::Animator& arms = *object("/Player/Rig/MainCamera/Arms").get_component<bv::Animator>();
    EXPECT_TRUE(arms.get_bool("aim"));
    // The rifle casts its aim ray only after this message. Tests that skip the gesture send
    // make_true_late_update themselves for the same effect.
    EXPECT_TRUE(g.start_late_update);
    EXPECT_EQ(sent("make_true_late_update"), 1);
    EXPECT_FALSE(Gun::Zooming);

    // The scope comes up only once the raise has played to its end, and zooms at once.
    const double down_at = engine.time();
    int frames = 0;
    // Checking inside the loop shows that zooming never starts before the scope is up. The frame
    // cap ends the loop if the raise never completes, and the assertion after it then fails.
    while (!look().zoom && frames++ < 60) {
        EXPECT_FALSE(Gun::Zooming);
        step();
    }
    ASSERT_TRUE(look().zoom);
    // The lower bound is the length of the raise, with a tiny allowance for rounding in the clock.
    EXPECT_GE(engine.time() - down_at, 0.25 - 1e-6);
    EXPECT_TRUE(arms.is_in_state("gun"));
    EXPECT_EQ(sent("zoom_pressed"), 1);
    EXPECT_EQ(sent("enable_time_bar"), 1);
    EXPECT_TRUE(Gun::Zooming);
    step();
    EXPECT_FLOAT_EQ(main_cam().field_of_view, 40.0f);
    EXPECT_EQ(g.hit_game_object.get(), &object("/Board"));  // through the pane on layer 9

    // Dragging 150 px at field of view 40 turns the target yaw by 40 degrees.
    const float yaw_before = look().rotationXtemp;
    touch("move", 0, 790, 400);
    step();
    // The drag runs from x 640 to 790. The turn shrinks with the field of view, so the same 150
    // pixels would turn further if the scope were down.
    EXPECT_NEAR(look().rotationXtemp - yaw_before, 150.0f * 40.0f / 150.0f, 1e-3f);

    // Lifting fires: one bullet, cooldown, the shot clip, the scope down.
    const int bullets = hud().bullet_remaining;
    touch("up", 0, 790, 400);
    step();
    EXPECT_EQ(sent("shoot_pressed"), 1);
    // zoom_pressed is a toggle: the first message raised the scope and this second one lowers it.
    EXPECT_EQ(sent("zoom_pressed"), 2);
    EXPECT_EQ(sent("disable_time_bar"), 1);
    EXPECT_EQ(hud().bullet_remaining, bullets - 1);
    EXPECT_EQ(g.gunState, Gun::kCooldown);
    // The shot spends the chambered round. The magazine is not touched until the bolt loads the
    // next one.
    EXPECT_EQ(g.AmmoIn, 0);
    EXPECT_FALSE(Gun::Zooming);
    EXPECT_FALSE(look().do_aim);
    const double shot_at = engine.time();

    // The view swings back to the start yaw at 300 degrees per second of physics steps.
    std::vector<float> yaws{look().rotationXtemp};
    while (!look().is_flag_ignore_limit && yaws.size() < 60) {
        step();
        yaws.push_back(look().rotationXtemp);
    }
    ASSERT_TRUE(look().is_flag_ignore_limit);
    EXPECT_FLOAT_EQ(yaws.back(), 0.0f);
    // A frame may contain no physics step, one or two, hence turns of 0, 6 or 12 degrees. The last
    // entry is left out because the final turn is cut short to land exactly on the start yaw.
    for (std::size_t i = 1; i + 1 < yaws.size(); ++i) {
        const float turned = yaws[i - 1] - yaws[i];
        EXPECT_TRUE(std::abs(turned) < 1e-3f || std::abs(turned - 6.0f) < 1e-3f || std::abs(turned - 12.0f) < 1e-3f)
            << turned;
    }

    // Cooldown of 0.8 s, then the bolt with one case and aiming allowed again at its end.
    while (engine.time() < shot_at + 0.78) step();
    // The checks at 0.78 s and 0.84 s bracket the 0.8 s cooldown with room for a frame on either
    // side.
    EXPECT_EQ(g.gunState, Gun::kCooldown);
    EXPECT_EQ(sent("donot_aim"), 0);
    while (engine.time() < shot_at + 0.84) step();
    EXPECT_EQ(g.gunState, Gun::kBolting);
    EXPECT_TRUE(g.get_component<bv::Animation>()->is_playing("rifle_bolt"));
    EXPECT_EQ(sent("donot_aim"), 1);
    // Chambering takes one round from the full magazine of 5 as the bolt starts, while AmmoIn
    // stays 0 until the bolt is finished.
    EXPECT_EQ(g.Clip, 4);
    int most_cases = 0;
    // The case appears at some point during the bolt, so the highest count seen is kept instead of
    // the count at one chosen moment. The time limit stops the loop if the bolt never ends.
    while (g.gunState == Gun::kBolting && engine.time() < shot_at + 3.0) {
        step();
        most_cases = std::max(most_cases, count_named("Shell"));
    }
    EXPECT_EQ(most_cases, 1);
    EXPECT_EQ(g.gunState, Gun::kReady);
    EXPECT_EQ(g.AmmoIn, 1);
    EXPECT_TRUE(look().do_aim);
    EXPECT_EQ(sent("do_aim_now"), 1);
    EXPECT_EQ(messages("set_bullet_active").back()["arg"], 1);
    run_for(5.0);
    EXPECT_EQ(count_named("Shell"), 0);  // cases go after 5 s
}

TEST_F(Gun_range, RefusedShotsCostNothing) {
    open();
    Gun& g = gun();
    send("gun", "make_true_late_update");
    step();
    send("Player", "shoot_pressed");
    step();
    ASSERT_EQ(g.gunState, Gun::kCooldown);
    // Both counts are taken after the first, accepted shot, so any later drop belongs to a shot
    // that should have been refused.
    const int bullets = hud().bullet_remaining;
    const int clip = g.Clip;
    // During the cooldown, and again while the bolt is worked.
    run_for(0.4);
    send("Player", "shoot_pressed");
    step();
    EXPECT_EQ(hud().bullet_remaining, bullets);
    EXPECT_EQ(g.gunState, Gun::kCooldown);
    // About 0.9 s have passed since the shot by now, beyond the 0.8 s cooldown and into the bolt.
    run_for(0.5);
    ASSERT_EQ(g.gunState, Gun::kBolting);
    send("Player", "shoot_pressed");
    step();
    EXPECT_EQ(hud().bullet_remaining, bullets);
    // A refused shot takes nothing from the magazine, and it is not remembered either: the rifle
    // fires again only on the new request after wait_ready().
    EXPECT_EQ(g.Clip, clip - 1);  // only the bolt took one
    wait_ready();
    send("Player", "shoot_pressed");
    step();
    EXPECT_EQ(hud().bullet_remaining, bullets - 1);
}

TEST_F(Gun_range, EmptyMagazineReloadsOrWaitsForEver) {
    struct Case {
        bool infinite;
        int pack;
        int clip_after_reload;  // -1: no reload ever happens
        int pack_after;
    };
    // A reload fills the magazine to 5 or to what the pack holds, and takes that from the pack: 12
    // leaves 7, and 3 gives a magazine of 3 and an empty pack. Infinite ammunition fills to 5 and
    // leaves the pack at 90. An empty finite pack has nothing to load.
    const Case cases[] = {{true, 90, 5, 90}, {false, 3, 3, 0}, {false, 12, 5, 7}, {false, 0, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "infinite " << c.infinite << " pack " << c.pack);
        open();
        Gun& g = gun();
        g.InfinityAmmo = c.infinite;
        g.AmmoPack = c.pack;
        // Only the magazine is emptied. The round in the chamber still fires, and the lack of a
        // replacement shows once the cooldown is over.
        g.Clip = 0;
        send("Player", "shoot_pressed");
        step();
        run_for(0.9);
        if (c.clip_after_reload < 0) {
            // With nothing to load the rifle stays pending instead of returning to ready, and so
            // further shots are refused and cost no bullet.
            EXPECT_EQ(g.gunState, Gun::kReloadPending);
            run_for(3.0);
            EXPECT_EQ(g.gunState, Gun::kReloadPending);
            const int bullets = hud().bullet_remaining;
            send("Player", "shoot_pressed");
            step();
            EXPECT_EQ(hud().bullet_remaining, bullets);
            continue;
        }
        EXPECT_EQ(g.gunState, Gun::kReloading);
        EXPECT_TRUE(g.get_component<bv::Animation>()->is_playing("rifle_reload"));
        while (g.gunState == Gun::kReloading) step();
        EXPECT_EQ(g.Clip, c.clip_after_reload);
        EXPECT_EQ(g.AmmoPack, c.pack_after);
        step();
        EXPECT_EQ(g.gunState, Gun::kBolting);  // then chambers from the new magazine
        // A reload does not fill the chamber. The bolt follows and takes one round, so a magazine
        // of 5 ends at 4 and one of 3 at 2.
        EXPECT_EQ(g.Clip, c.clip_after_reload - 1);
    }
}

TEST_F(Gun_range, SemiAutomaticShotsAreSpacedByTheFireRateOnly) {
    open();
    Gun& g = gun();
    g.SemiAuto = true;
    game_data::Instance(engine).ist_clip_size = 3;
    g.clip_size_bullets = 3;
    const int bullets = hud().bullet_remaining;
    send("Player", "shoot_pressed");
    step();
    // A semi-automatic shot leaves the rifle ready at once, with no cooldown state and no bolt.
    // The magazine gives up its round with the shot, 5 to 4, and AmmoIn reads the 3 set above.
    EXPECT_EQ(g.gunState, Gun::kReady);
    EXPECT_EQ(g.AmmoIn, 3);
    EXPECT_EQ(g.Clip, 4);
    EXPECT_EQ(count_named("Shell"), 1);  // ejected with the shot, no bolt
    // A second tap within 0.2 s is refused; after it the rifle fires again.
    run_for(0.15);
    send("Player", "shoot_pressed");
    step();
    EXPECT_EQ(hud().bullet_remaining, bullets - 1);
    // The refused tap does not restart the wait. Counted from the first shot about 0.25 s have
    // passed, more than the 0.2 s spacing.
    run_for(0.1);
    send("Player", "shoot_pressed");
    step();
    EXPECT_EQ(hud().bullet_remaining, bullets - 2);
    EXPECT_EQ(g.Clip, 3);
    // With the magazine empty the shot still goes, and the reload is next.
    g.Clip = 0;
    run_for(0.25);
    send("Player", "shoot_pressed");
    EXPECT_EQ(hud().bullet_remaining, bullets - 3);
    // This is read before any step: the shot itself already marks the reload as pending, and the
    // next update starts it.
    EXPECT_EQ(g.gunState, Gun::kReloadPending);
    step();
    EXPECT_EQ(g.gunState, Gun::kReloading);
}

TEST_F(Gun_range, RingScoresDecideBetweenBoardScoreAndGoldenBullet) {
    struct Case {
        float radius;
        int score;
        bool golden;
    };
    // Scores of 10 and 11 go to the golden bullet and lower ones to the board. The outermost case
    // scores 0 yet still counts as a board hit, so it is reported as a score and not as a miss.
    const Case cases[] = {{0.0f, 11, true}, {0.1f, 10, true}, {0.2f, 9, false}, {0.6f, 5, false}, {0.98f, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius);
        open();
        Gun& g = gun();
        // Starting from 3 makes it visible that a hit on the board clears the run of misses.
        g.cons_bullet_miss = 3;
        const int score = hud().current_score;
        ASSERT_TRUE(raise_scope());
        board_under_aim(c.radius);
        step();
        // Raising the scope and moving the board send messages too. After this clear the trace
        // holds just what the shot causes.
        engine.trace().clear();
        release();
        const std::vector<bv::Json> final_score = messages("set_final_score");
        const std::vector<bv::Json> board_score = messages("bullet_hit_score");
        EXPECT_EQ(g.cons_bullet_miss, 0);
        EXPECT_EQ(g.bullet_missed, 0);
        if (c.golden) {
            ASSERT_EQ(final_score.size(), 1u);
            // The score travels to the golden bullet, which also receives the board as its target,
            // and the HUD total has to stay as it was for now. An ordinary hit adds to the HUD at
            // once and leaves an effect at the point of impact.
            EXPECT_EQ(final_score[0]["arg"], c.score);
            EXPECT_EQ(final_score[0]["to"], "/GoldenBullet");
            ASSERT_EQ(messages("set_final_gb").size(), 1u);
            EXPECT_EQ(messages("set_final_gb")[0]["arg"], "/Board");
            EXPECT_EQ(messages("set_final_target").size(), 1u);
            EXPECT_TRUE(board_score.empty());
            EXPECT_EQ(hud().current_score, score);  // delivered later by the golden bullet
        } else {
            ASSERT_EQ(board_score.size(), 1u);
            EXPECT_EQ(board_score[0]["arg"], c.score);
            EXPECT_TRUE(final_score.empty());
            EXPECT_EQ(hud().current_score, score + c.score);
            EXPECT_EQ(count_named("HitEffect"), 1);
        }
        EXPECT_TRUE(messages("play_dont_waste_bullet").empty());
    }
}

TEST_F(Gun_range, BlockerAlwaysWarnsAndShowsTheVisibleBullet) {
    open();
    Gun& g = gun();
    // The probe template stands in for the visible bullet and records the target object and point
    // it is given.
    g.player_bullet.ptr = engine.services().get<bv::Content>().load_template("rifle_bullet_probe");
    for (int shot = 1; shot <= 2; ++shot) {
        ASSERT_TRUE(raise_scope());
        onto_aim("/Cover");
        step();
        // The aimed point and the muzzle are noted before the release, because firing lowers the
        // scope and the rifle moves on afterwards.
        const bv::Vec3 p = g.hit.point;
        const bv::Vec3 muzzle = g.MissileOuter->transform().position();
        ASSERT_EQ(g.hit_game_object.get(), &object("/Cover"));
        release();
        // Two shots give two warnings. Unlike the other tags in the next test, a blocker leaves
        // nothing to chance, and each shot counts both as a miss and as part of the run of misses.
        EXPECT_EQ(static_cast<int>(messages("play_dont_waste_bullet").size()), shot);
        EXPECT_EQ(g.bullet_missed, shot);
        EXPECT_EQ(g.cons_bullet_miss, shot);
        bv::GameObject* bullet = engine.find("ProbeBullet");
        ASSERT_NE(bullet, nullptr);
        const auto* probe = bullet->get_component<test::rifle_bullet_probe>();
        EXPECT_EQ(probe->target_object.get(), &object("/Cover"));
        EXPECT_NEAR(glm::distance(probe->target, p), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(bullet->transform().position(), muzzle), 0.0f, 0.01f);
        EXPECT_EQ(bullet->transform().rotation(), bv::Quat(1, 0, 0, 0));
        // The old bullet has to go so that the next search by name finds the new one.
        engine.destroy(*bullet);
        wait_ready();
    }
    EXPECT_EQ(hud().current_score, 0);
}

TEST_F(Gun_range, AnotherTagWarnsOnTheFirstMissThenSometimes) {
    open();
    Gun& g = gun();
    // The ray is switched on without raising the scope, so the crate stays on the line of aim for
    // the whole series of shots.
    send("gun", "make_true_late_update");
    step();
    onto_aim("/Crate");
    step();
    ASSERT_EQ(g.hit_game_object.get(), &object("/Crate"));
    send("Player", "shoot_pressed");
    step();
    EXPECT_EQ(messages("play_dont_waste_bullet").size(), 1u);
    const int shots = 12;
    for (int i = 0; i < shots; ++i) {
        wait_ready();
        send("Player", "shoot_pressed");
        step();
    }
    // The first warning is certain and is subtracted. The 12 shots after it warn by chance, so the
    // test asks for at least one and fewer than 12, not for an exact number.
    const auto warned = static_cast<int>(messages("play_dont_waste_bullet").size()) - 1;
    EXPECT_EQ(g.bullet_missed, shots + 1);
    EXPECT_EQ(g.cons_bullet_miss, shots + 1);
    EXPECT_GT(warned, 0);
    EXPECT_LT(warned, shots);
}

TEST_F(Gun_range, MissWithoutAnnouncerIsStillCountedAndWasted) {
    open();
    engine.destroy(object("/Announcer"));
    Gun& g = gun();
    send("gun", "make_true_late_update");
    // The glass has to go as well as the board, so that the ray finds nothing at all and the hit
    // object is null.
    object("/Board").set_active(false);  // nothing on the line of aim
    object("/Glass").set_active(false);
    step();
    ASSERT_EQ(g.hit_game_object.get(), nullptr);
    send("Player", "shoot_pressed");
    step();
    // The missing announcer means that no warning is sent, but the miss must still be counted.
    EXPECT_EQ(g.bullet_missed, 1);
    EXPECT_EQ(g.cons_bullet_miss, 0);  // a clean miss is not a "consecutive" one
    EXPECT_TRUE(messages("play_dont_waste_bullet").empty());
}

TEST_F(Gun_range, GoldenShotAimsThroughTheScreenCentre) {
    open();
    Gun& g = gun();
    // The scope points well to the right of the board; the screen centre is on it.
    g.scope_mid_point->transform().set_local_position({4.0f, 0.1f, 9.7f});
    send("gun", "make_true_late_update");
    step(2);
    // This confirms that the scope's own ray misses the board, so the score below can come only
    // from the screen centre.
    ASSERT_NE(g.hit_game_object.get(), &object("/Board"));
    send("gun", "this_is_golden_shot");
    send("Player", "shoot_pressed");
    step();
    // The golden flag covers one shot and is cleared by firing it.
    EXPECT_FALSE(g.is_golden_bullet);
    const std::vector<bv::Json> final_score = messages("set_final_score");
    ASSERT_EQ(final_score.size(), 1u);
    EXPECT_EQ(final_score[0]["arg"], 11);
    const bv::Ray centre = main_cam().screen_point_to_ray({640.0f, 400.0f});
    // The hit is compared sideways with the camera's centre ray 10 units out, which is where a ray
    // through the displaced scope point would differ most.
    EXPECT_NEAR(std::abs(g.hit.point.x - centre.point_at(10.0f).x), 0.0f, 0.05f);
}

TEST_F(Gun_range, AutoShotScoresTheCentreOfTheBoardItHits) {
    open();
    Gun& g = gun();
    ASSERT_TRUE(raise_scope());
    // Fired normally, an aim at radius 0.6 scores 5, so a result of 11 shows that the shot was
    // moved to the centre.
    board_under_aim(0.6f);
    step();
    // The flag is static and shared by all rifles. It is set just before the release and the shot
    // has to clear it, or the next shot would be guided too.
    guided_golden_shot::is_auto_shot = true;
    release();
    EXPECT_FALSE(guided_golden_shot::is_auto_shot);
    const std::vector<bv::Json> final_score = messages("set_final_score");
    ASSERT_EQ(final_score.size(), 1u);
    EXPECT_EQ(final_score[0]["arg"], 11);
    const bv::Vec3 centre = object("/Board/Centre").transform().position();
    EXPECT_NEAR(glm::distance(g.hit.point, centre), 0.0f, 1e-4f);
}

TEST_F(Gun_range, ZoomOutIsGradualZoomInImmediate) {
    open();
    Gun& g = gun();
    object("/Canvas/ZoomSlider").get_component<bv::Slider>()->set_value(0.5f);
    g.zoom_threshold = 20.0f;  // zoom upgrade level 3
    send("Player", "zoom_pressed");
    step();
    // The slider at half with a threshold of 20 takes the view 10 degrees below the zoom step of
    // 40, and it gets there in a single step.
    EXPECT_FLOAT_EQ(main_cam().field_of_view, 30.0f);
    send("Player", "zoom_pressed");
    step();
    // On the way out each step closes a tenth of the gap to 60: from 30 by 3 to 33, then from 33
    // by 2.7 to 35.7.
    EXPECT_NEAR(main_cam().field_of_view, 33.0f, 1e-4f);
    step();
    EXPECT_NEAR(main_cam().field_of_view, 35.7f, 1e-4f);
    // Without zoom steps in the list the scope never zooms.
    g.ZoomFOVLists.clear();
    send("Player", "zoom_pressed");
    step();
    // One more step of zooming out would have given 38.13. The unchanged view shows that the press
    // did toggle the zoom but found no step to apply.
    EXPECT_NEAR(main_cam().field_of_view, 35.7f, 1e-4f);
}

TEST_F(Gun_range, ZoomStepsStayWithinTheList) {
    open();
    Gun& g = gun();
    for (int i = 0; i < 5; ++i) holder().ZoomAdjust(1);
    // Index 2 is the end of the three default zoom steps, so extra presses stop there instead of
    // wrapping. A list of one entry, or an empty one, keeps the index at 0 and never lets it turn
    // negative.
    EXPECT_EQ(Gun::IndexZoom, 2);
    for (int i = 0; i < 5; ++i) holder().ZoomAdjust(-1);
    EXPECT_EQ(Gun::IndexZoom, 0);
    g.ZoomFOVLists = {40.0f};
    g.ZoomDelta(1);
    EXPECT_EQ(Gun::IndexZoom, 0);
    g.ZoomFOVLists.clear();
    g.ZoomDelta(1);
    EXPECT_EQ(Gun::IndexZoom, 0);
}

TEST_F(Gun_range, ShotAndBoltEachSoundOnceOnTheRiflesSource) {
    open();
    Gun& g = gun();
    // The folder object is declared before the clips are made in it and lives until the test ends,
    // so it covers every moment a clip may be played.
    bv::test::SoundFolder folder;
    g.SoundGunFire = bv::test::tone_clip(folder, "rifle_fire", 0.1);
    g.SoundBoltStart = bv::test::tone_clip(folder, "rifle_bolt_start", 0.1);
    g.SoundBoltEnd = bv::test::tone_clip(folder, "rifle_bolt_end", 0.1);
    engine.trace().clear();
    shot_by_touch();
    wait_ready();
    std::vector<std::string> clips;
    for (const bv::Json& line : engine.trace().of_kind("sound")) {
        EXPECT_EQ(line["source"], object("/Player/Rig/MainCamera/Arms/Holder/Rifle1").path());
        clips.push_back(line["clip"]);
    }
    // The order matters as much as the count: the shot, then the start and the end of the bolt.
    EXPECT_EQ(clips, (std::vector<std::string>{"rifle_fire", "rifle_bolt_start", "rifle_bolt_end"}));
    // A refused shot is silent.
    g.gunState = Gun::kCooldown;
    send("Player", "shoot_pressed");
    step();
    EXPECT_EQ(engine.trace().of_kind("sound").size(), 3u);
}

TEST_F(Gun_range, SoundPitchFollowsSlowMotionDownToHalf) {
    open();
    const bv::AudioSource* source = gun().audiosource.get();
    ASSERT_NE(source, nullptr);
    // 0.3 is below the floor and gives a pitch of 0.5, while 0.7 passes through unchanged. The
    // list ends at 1.0, so normal speed is back when the loop is done.
    for (const float scale : {0.3f, 0.5f, 0.7f, 1.0f}) {
        bv::Engine::set_time_scale(scale);
        step();
        EXPECT_FLOAT_EQ(source->pitch, std::max(0.5f, scale)) << scale;
    }
}

TEST_F(Gun_range, StateDumpShowsTheRifleAndTheSharedZoom) {
    open();
    send("gun", "make_true_late_update");
    step();
    send("Player", "zoom_pressed");
    const bv::OrderedJson dump = bv::dump_state(engine);
    // No step follows the zoom request: the shared flag changes as the message is handled.
    EXPECT_EQ(dump["statics"]["Gun.Zooming"], true);
    EXPECT_EQ(dump["statics"]["MouseLook.sensitivity"], 1.0f);
    bool found = false;
    for (const auto& o : dump["objects"])
        if (o["path"] == "/Player/Rig/MainCamera/Arms/Holder/Rifle1")
            for (const auto& c : o["components"])
                if (c["type"] == "Gun") {
                    // The field checks run only if the rifle and its Gun component turn up in the
                    // dump. Without this flag a dump lacking them would pass unnoticed.
                    found = true;
                    // An object reference is written into the dump as "@" followed by the object's
                    // path.
                    EXPECT_EQ(c["fields"]["hit"]["object"], "@/Board");
                    EXPECT_EQ(c["fields"]["FPSmotor"], "@/Player");
                }
    EXPECT_TRUE(found);
}

TEST_F(Gun_range, AlarmWakesEverySoldierAndTheAnnouncer) {
    open();
    // The tag alone makes an object a soldier for the alarm. These two carry no soldier component,
    // and the announcer is still told once, not once per soldier.
    for (const char* name : {"SoldierA", "SoldierB"}) engine.create_object(name).set_tag("enemy_soldier");
    send("gun", "alarm_enemies");
    const std::vector<bv::Json> alarmed = messages("start_shooting");
    ASSERT_EQ(alarmed.size(), 2u);
    EXPECT_EQ(messages("play_you_spotted").size(), 1u);
    EXPECT_EQ(messages("play_you_spotted")[0]["to"], "/Announcer");
}

// Projectiles in flight sit on the layer the aim passes through: an enemy bullet or rocket, or
// an ejected case, crossing the line of sight at the moment of the shot does not catch it.
TEST_F(Gun_range, ProjectilesOnTheLineOfAimDoNotCatchTheShot) {
    open();
    for (const char* name : {"enemy_bullet", "enemy_rocket", "launcher_case"}) {
        SCOPED_TRACE(name);
        const bv::Template& t = *engine.services().get<bv::Content>().load_template(name);
        bv::GameObject& projectile = bv::instantiate(engine, t, {0.0f, 0.0f, 0.0f}, bv::Quat{1, 0, 0, 0});
        // onto_aim() finds its object by path, so the projectile gets a fixed name whatever its
        // template calls it.
        projectile.set_name("Crossing");
        ASSERT_TRUE(raise_scope());
        onto_aim("/Crossing");
        step();
        EXPECT_EQ(gun().hit_game_object.get(), &object("/Board"));
        engine.trace().clear();
        release();
        EXPECT_EQ(messages("play_dont_waste_bullet").size(), 0u);
        // The shot may score as a ring or as a golden bullet depending on where the aim rests, so
        // the two kinds are added and exactly one is expected.
        EXPECT_EQ(messages("bullet_hit_score").size() + messages("set_final_score").size(), 1u);
        engine.destroy(projectile);
        wait_ready();
    }
    EXPECT_EQ(gun().bullet_missed, 0);
}

// Every shot alarms the soldiers (the rifle's Shoot clip carries the alarm), so the announcer
// speaks only when a shot finds soldiers that have not yet opened fire: once for the standing
// soldiers, once more for a wave that arrives later, never in a level without soldiers.
TEST_F(Gun_range, AlarmIsAnnouncedOnlyWhenItFindsSoldiersNotYetFiring) {
    open();
    const bv::Template& soldier = *engine.services().get<bv::Content>().load_template("enemy_soldier");
    const bv::Template& paratrooper = *engine.services().get<bv::Content>().load_template("enemy_paratrooper");
    auto place = [&](const bv::Template& t, float x) {
        bv::instantiate(engine, t, {x, 0.0f, 30.0f}, bv::Quat{1, 0, 0, 0});
        step();  // the soldier's first frame: it runs until alarmed
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        // This counts the start_shooting messages sent, not the soldiers that change state:
        // soldiers already firing are told again at each alarm.
        std::size_t woken;
        std::size_t announced;
    };
    // The scene is opened once and the cases build on one another, so their order matters. The
    // soldiers present add up to 0, 1, 3, 3 and 4. The paratrooper receives the message from the
    // second case on but never causes an announcement itself.
    const Case cases[] = {
        {"no soldiers in the level", [] {}, 0, 0},
        {"a paratrooper still coming down, which no alarm stops", [&] { place(paratrooper, -20.0f); }, 1, 0},
        {"two standing soldiers", [&] { place(soldier, -10.0f), place(soldier, 10.0f); }, 3, 1},
        {"the next shot, all of them firing", [] {}, 3, 0},
        {"a wave soldier arrived since", [&] { place(soldier, 15.0f); }, 4, 1},
    };
    for (const Case& c : cases) {
        c.before();
        // Placing soldiers runs frames that may send messages, so the trace is cleared after the
        // preparation and just before the alarm.
        engine.trace().clear();
        send("gun", "alarm_enemies");
        EXPECT_EQ(messages("start_shooting").size(), c.woken) << c.what;
        EXPECT_EQ(messages("play_you_spotted").size(), c.announced) << c.what;
    }
}

}  // namespace
}  // namespace game
