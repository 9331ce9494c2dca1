// The player's launchers in the shipped level scene: the fire rate, the magazine and its reload,
// endless ammunition, barrels in turn with flashes and cases, where a bullet goes, the rocket
// stock, and the holder's fire button, keys, crosshair and draw animation.
#include "game/weapon/WeaponLauncher.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/statics.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/ui_rect.h"
#include "game/enemies/combat_scene.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_spawner.h"
#include "game/level/InGameGUI.h"
#include "game/weapon/AILook.h"
#include "game/weapon/TankHUD.h"
#include "game/weapon/WeaponController.h"
#include "game/weapon/launcher_sight.h"
#include "game/weapon/play_animation.h"
#include "game/weapon/player_bullet_mover.h"

namespace game {
namespace {

// Exercises the gun and the rocket launcher that hang under the player's camera in a loaded level.
// Each test starts with ready(), since the launchers, the holder and the HUD are looked up in the
// scene that it loads, and then adjusts their public fields. Shots are asked for directly through
// Shoot(), or through the holder by key, touch or index. A shot that was accepted shows as a
// change in the launcher's nextFireTime, and a refused one leaves it alone. Waits between shots
// keep the fire rate from being the reason for a refusal.
constexpr const char* kHolder = "/Player/Rig/MainCamera/Launchers";

// Loads the level and finds objects by path on each call, so a reference taken before another
// ready() belongs to the earlier scene and must be fetched again.
class Launchers : public test::CombatScene {
protected:
    // Level 3, playing, past the HUD's short hold on firing and the draw of the first model.
    void ready(int level = 3) {
        load(level);
        play();
        run_game_time(1.0);
        // A failed ASSERT here returns from ready() only, and the calling test carries on. The
        // first failure reported is then the one that matters.
        ASSERT_TRUE(gui().can_fire);
        ASSERT_FALSE(holder().play_anim);
    }
    WeaponController& holder() { return *object(kHolder).get_component<WeaponController>(); }
    WeaponLauncher& gun() { return *object(std::string(kHolder) + "/Gun").get_component<WeaponLauncher>(); }
    WeaponLauncher& rockets() { return *object(std::string(kHolder) + "/Rocket").get_component<WeaponLauncher>(); }
    InGameGUI& gui() { return *object("/HUD").get_component<InGameGUI>(); }
    bv::Asset<bv::Template> asset(const std::string& name) {
        bv::Asset<bv::Template> a;
        a.ptr = engine.services().get<bv::Content>().load_template(name);
        a.name = name;
        return a;
    }
    // Objects already marked for destruction are still in the engine's list, so they are left out
    // to count what is really in play.
    int count_named(std::string_view name) const {
        int n = 0;
        for (const auto& o : engine.objects())
            if (o->name() == name && !o->destroy_requested()) ++n;
        return n;
    }
    // Game times of the shots fired while `hold` runs for `seconds`.
    std::vector<double> shots_while(WeaponLauncher& l, double seconds) {
        std::vector<double> at;
        // A shot is noticed as a new nextFireTime after a step, so two shots within one step would
        // be counted as one.
        float last = l.nextFireTime;
        const double end = engine.time() + seconds;
        while (engine.time() < end) {
            step();
            if (l.nextFireTime != last) at.push_back(engine.time());
            last = l.nextFireTime;
        }
        return at;
    }
    // A key stays held across steps until it is released here with false.
    void key(const char* k, bool down) {
        if (down)
            engine.input().key_down(k);
        else
            engine.input().key_up(k);
    }
};

TEST_F(Launchers, HoldingFireShootsInTheFirstFrameAfterEachTwoFireRates) {
    ready();
    WeaponLauncher& l = gun();
    l.FireRate = 0.1f;
    l.InfinityAmmo = true;
    key("f", true);
    const std::vector<double> at = shots_while(l, 2.05);
    key("f", false);
    // Gaps of exactly 0.2 s would fit eleven shots into 2.05 s. Nine leaves room for shots that
    // slip to the next frame.
    ASSERT_GE(at.size(), 9u);
    for (std::size_t i = 1; i < at.size(); ++i) {
        // A shot can only come in a frame, so it may be up to one frame later than two fire rates
        // but never earlier. The 1e-4 takes up rounding.
        const double gap = at[i] - at[i - 1];
        EXPECT_GT(gap, 0.2 - 1e-4) << "shot " << i;
        EXPECT_LE(gap, 0.2 + test::CombatScene::kFrame + 1e-4) << "shot " << i;
    }
}

TEST_F(Launchers, TenShotsThenAOneSecondReloadThenTenAgain) {
    ready();
    WeaponLauncher& l = gun();
    l.Ammo = l.AmmoMax = 10;
    l.ReloadTime = 1.0f;
    for (int shot = 0; shot < 10; ++shot) {
        run_game_time(0.25);
        l.Shoot();
    }
    EXPECT_EQ(l.Ammo, 0);
    // The last shot only empties the magazine. The reload belongs to the launcher's update, so the
    // flag must still be down until a frame has run.
    EXPECT_FALSE(l.Reloading);
    step();
    ASSERT_TRUE(l.Reloading) << "the next update starts the reload";
    const double began = engine.time();
    run_game_time(0.3);
    l.Shoot();
    EXPECT_EQ(l.Ammo, 0) << "refused while reloading";
    // The process value runs down from 1 to 0: 0.3 s into a reload of 1 s it stands near 0.7.
    EXPECT_GT(l.ReloadingProcess, 0.6f);
    EXPECT_LT(l.ReloadingProcess, 0.75f);
    while (l.Reloading) step();
    // The end of the reload is also seen only in a frame, hence the tolerance of one frame.
    EXPECT_NEAR(engine.time() - began, 1.0, test::CombatScene::kFrame + 1e-4);
    EXPECT_EQ(l.Ammo, 10);
}

TEST_F(Launchers, EndlessAmmunitionKeepsFiringThroughWhatWouldBeReloads) {
    ready();
    WeaponLauncher& l = gun();
    l.InfinityAmmo = true;
    l.Ammo = l.AmmoMax = 10;
    l.ReloadTime = 1.0f;
    // A shot every 0.25 s for 7.5 s: a launcher that paused to reload would miss some.
    int fired = 0;
    for (int shot = 0; shot < 30; ++shot) {
        run_game_time(0.25);
        // Ammo reads 0 after each shot, so it cannot tell a fired shot from a refused one. The
        // moved nextFireTime does.
        const float before = l.nextFireTime;
        l.Shoot();
        fired += l.nextFireTime != before;
        // This holds from the first shot, which starts with 10 rounds: the magazine is set to one
        // round instead of being topped up by one.
        EXPECT_EQ(l.Ammo, 0) << "one round put in before each shot and spent";
    }
    EXPECT_EQ(fired, 30);
}

TEST_F(Launchers, BarrelsTakeTurnsWithAFlashEveryThirdShotAndACaseEveryFourth) {
    ready();
    WeaponLauncher& l = gun();
    l.InfinityAmmo = true;
    l.MuzzleLifeTime = 5.0f;  // kept long enough to be counted
    l.Seeker = false;
    l.Spread = 0.0f;
    ASSERT_EQ(l.MissileOuter.size(), 2u);
    // Twelve is the first shot on which the cycles of two, three and four meet. Flashes come at 3,
    // 6, 9 and 12 and cases at 4, 8 and 12, so the last shot has both.
    for (int shot = 1; shot <= 12; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        run_game_time(0.25);
        const int flashes = count_named("Muzzle");
        const int cases = count_named("Case");
        // Shoot() moves on to the next barrel, so the barrel and its position have to be read
        // beforehand.
        const int barrel = l.currentOuter;
        const bv::Vec3 from = l.MissileOuter[static_cast<std::size_t>(barrel)]->transform().position();
        l.Shoot();
        EXPECT_EQ(barrel, (shot - 1) % 2) << "alternating";
        std::vector<bv::GameObject*> rounds;
        for (const auto& o : engine.objects())
            if (o->name() == "PlayerRound") rounds.push_back(o.get());
        ASSERT_FALSE(rounds.empty());
        // Earlier rounds may still be in flight. The one just fired is the last in the list, which
        // relies on the engine listing objects in order of creation.
        EXPECT_LT(glm::distance(rounds.back()->transform().position(), from), 1e-4f);
        // Flashes and cases from earlier shots are still lying about, so only the difference
        // across this one shot is compared.
        EXPECT_EQ(count_named("Muzzle") - flashes, shot % 3 == 0 ? 1 : 0);
        EXPECT_EQ(count_named("Case") - cases, shot % 4 == 0 ? 1 : 0);
    }
}

TEST_F(Launchers, APlayerBulletWithNothingUnderTheCrosshairFlies150UnitsAhead) {
    ready();
    WeaponLauncher& l = gun();
    l.player_bullet = asset("visible_bullet");
    // Up at the empty sky.
    bv::GameObject& cam = object("/Player/Rig/MainCamera");
    cam.transform().set_rotation(bv::euler(-80.0f, 0.0f, 0.0f));
    run_game_time(0.25);
    // Turned up once more right before the shot, because frames have run since the first time and
    // the view may have been moved in them.
    cam.transform().set_rotation(bv::euler(-80.0f, 0.0f, 0.0f));
    l.Shoot();
    player_bullet_mover* bullet = engine.find_object_of_type<player_bullet_mover>();
    ASSERT_NE(bullet, nullptr);
    // The distance is measured from the camera but along the launcher's forward direction.
    const bv::Vec3 want = cam.transform().position() + l.transform().forward() * 150.0f;
    EXPECT_LT(glm::distance(bullet->target, want), 1e-3f);
}

TEST_F(Launchers, ARocketLauncherNeverSendsAPlayerBulletAndNeedsItsStock) {
    struct Case {
        int saved;
        bool fires;
    };
    for (const Case c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE("saved_missiles " + std::to_string(c.saved));
        // The stock has to be in the settings before ready(), because loading the level is what
        // brings it to the launcher and the HUD. Clearing the statics keeps the first case from
        // reaching the second.
        bv::reset_process_statics();
        engine.settings().set_int("saved_missiles", c.saved);
        ready();
        WeaponLauncher& r = rockets();
        EXPECT_EQ(r.rockets_remaining, c.saved);
        EXPECT_EQ(gui().rocket_remaining, c.saved);
        // Given on purpose: a gun would send this bullet, while the rocket launcher has to ignore
        // it and spawn its rocket.
        r.player_bullet = asset("visible_bullet");
        const float before = r.nextFireTime;
        r.Shoot();
        EXPECT_EQ(r.nextFireTime != before, c.fires);
        EXPECT_EQ(engine.find_object_of_type<player_bullet_mover>(), nullptr);
        EXPECT_EQ(count_named("PlayerRocket"), c.fires ? 1 : 0);
        if (c.fires) {
            // The launcher and the HUD keep separate counts, and both must go down with the shot,
            // here from 2 to 1.
            EXPECT_EQ(r.rockets_remaining, c.saved - 1);
            EXPECT_EQ(gui().rocket_remaining, c.saved - 1);
        }
    }
}

TEST_F(Launchers, GSwitchesWeaponsTheirModelsTheButtonPictureAndTheCrosshair) {
    ready();
    WeaponController& h = holder();
    ASSERT_EQ(h.CurrentWeapon, 1);
    EXPECT_TRUE(gui().should_show_crosshair);
    struct Step {
        int weapon;
        bool crosshair;
        const char* picture;
    };
    // Index 0 is the rocket launcher and 1 the gun, so three presses starting from 1 give 0, 1 and
    // 0.
    for (const Step s : {Step{0, false, "icon_rocket"}, Step{1, true, "icon_gun"}, Step{0, false, "icon_rocket"}}) {
        key("g", true);
        step();
        // The key is let go and a frame runs, so that the next pass counts as a new press.
        key("g", false);
        step();
        EXPECT_EQ(h.CurrentWeapon, s.weapon);
        EXPECT_EQ(gui().should_show_crosshair, s.crosshair);
        EXPECT_EQ(h.weapon_models[0]->active_self(), s.weapon == 0);
        EXPECT_EQ(h.weapon_models[1]->active_self(), s.weapon == 1);
        EXPECT_EQ(h.change_weapon->sprite, s.picture);
        EXPECT_EQ(object("/HUD/Launcher/Crosshair").active_self(), s.crosshair) << "drawn as the flag says";
    }
}

TEST_F(Launchers, DuringTheDrawTouchesOnTheFireButtonAreIgnoredButFStillFires) {
    ready();
    WeaponController& h = holder();
    WeaponLauncher& l = gun();
    l.InfinityAmmo = true;
    const bv::Vec2 button = bv::ui_screen_rect(object("/HUD/Launcher/fire_btn")).center();
    // A touch on the button fires while no draw runs.
    run_game_time(0.25);
    float before = l.nextFireTime;
    engine.input().touch_down(3, button);
    step();
    EXPECT_NE(l.nextFireTime, before);
    engine.input().touch_up(3, button);
    step();

    // Shown again: the draw runs and the button is ignored.
    h.weapon_models[1]->set_active(false);
    // Switching the model off and on again replays its draw, and the holder's play_anim goes up at
    // once, without a frame in between.
    h.weapon_models[1]->set_active(true);
    ASSERT_TRUE(h.play_anim);
    // Waits out the gun's fire rate, so that only the draw can be the reason for the ignored
    // touch. The draw must last longer than this.
    run_game_time(0.25);
    before = l.nextFireTime;
    engine.input().touch_down(3, button);
    step();
    EXPECT_EQ(l.nextFireTime, before) << "touch ignored during the draw";
    engine.input().touch_up(3, button);
    key("f", true);
    step();
    key("f", false);
    EXPECT_NE(l.nextFireTime, before) << "the key fires";
    while (h.play_anim && engine.time() < 30.0) step();
    // The loop before this also stops at 30 s of engine time, so a draw that never ends fails here
    // instead of hanging the test.
    EXPECT_FALSE(h.play_anim) << "the draw ends with its clip";
}

TEST_F(Launchers, TheCrosshairTurnsRedOverASoldierAndOnlyForTheCrosshairWeapon) {
    ready();
    bv::GameObject& cam = object("/Player/Rig/MainCamera");
    bv::GameObject& soldier = *soldiers().at(0);
    const bv::Image& mark = *object("/HUD/Launcher/Crosshair").get_component<bv::Image>();
    struct Step {
        bool in_front;
        bool red;
    };
    for (const Step s : {Step{true, true}, Step{false, false}, Step{true, true}}) {
        // The soldier's origin is lowered by 0.95 to bring the middle of its trigger onto the line
        // of sight. Moving it 30 units sideways clears that line.
        const bv::Vec3 ahead = cam.transform().position() + cam.transform().forward() * 20.0f - bv::Vec3(0, 0.95f, 0);
        soldier.transform().set_position(s.in_front ? ahead : ahead + bv::Vec3(30, 0, 0));
        step(2);
        EXPECT_EQ(gui().red_cross_hair, s.red);
        EXPECT_EQ(mark.color == object("/HUD/Launcher").get_component<launcher_sight>()->enemy_color, s.red);
    }
    // On the rocket launcher the flag is left as it was.
    holder().switch_weapon();
    // The last pass left the flag red. With the soldier gone from view an update would clear it,
    // so a flag that is still red shows that the rocket launcher does not touch it.
    soldier.transform().set_position({200, 0, 10});
    step(2);
    EXPECT_TRUE(gui().red_cross_hair);
    EXPECT_FALSE(object("/HUD/Launcher/Crosshair").active_self());
}

TEST_F(Launchers, TheScrollWheelStepsThroughTheLaunchersAndWraps) {
    ready();
    // Not on the shipped holder (the wheel zooms the rifle there): a pointer-device build adds it.
    TankHUD& wheel = object(kHolder).add_component<TankHUD>();
    struct Step {
        float scroll;
        int weapon;
    };
    step();  // its first frame finds the holder
    // Starting from weapon 1, scrolling by -1 gives 0 and then wraps to 1. Scrolling by 1 wraps to
    // 0 and then gives 1, and no scroll keeps 1.
    for (const Step s : {Step{-1, 0}, Step{-1, 1}, Step{1, 0}, Step{1, 1}, Step{0, 1}}) {
        if (s.scroll != 0.0f) engine.input().scroll(s.scroll);
        step();
        EXPECT_EQ(holder().CurrentWeapon, s.weapon);
        EXPECT_EQ(wheel.currentWeapon, s.weapon);
    }
}

TEST_F(Launchers, InvalidWeaponIndexesDoNothing) {
    ready();
    WeaponLauncher& l = gun();
    run_game_time(0.25);
    const float before = l.nextFireTime;
    for (int index : {-1, 2, 7}) holder().LaunchWeapon(index);
    EXPECT_EQ(l.nextFireTime, before);
    // The valid index shows that the gun was ready to fire the whole time, so the earlier calls
    // were turned away for their index.
    holder().LaunchWeapon(1);
    EXPECT_NE(l.nextFireTime, before);
}

TEST_F(Launchers, TheDrawWithoutAClipTurnsToItsRestingAnglesAt100DegreesASecond) {
    ready();
    bv::GameObject& o = engine.create_object("Model", &object(kHolder));
    play_animation& p = o.add_component<play_animation>();
    p.target_euler_angle = {10, 0, 0};
    p.start_angle = {60, 0, 0};
    // The angles were set after the component was added, so the model is switched off and on to
    // start a draw that uses them. As a child of the holder it also raises the holder's flag.
    o.set_active(false);
    o.set_active(true);
    EXPECT_TRUE(holder().play_anim);
    EXPECT_NEAR(o.transform().local_euler_angles().x, 60.0f, 1e-3f);
    run_game_time(0.25);
    // 0.25 s at 100 degrees a second takes 25 off the starting 60, which leaves 35. The full 50
    // degrees need 0.5 s, so the next wait runs past the end.
    EXPECT_NEAR(o.transform().local_euler_angles().x, 35.0f, 2.0f);
    run_game_time(0.5);
    EXPECT_FALSE(p.play_anim);
    EXPECT_FALSE(holder().play_anim);
    EXPECT_NEAR(o.transform().local_euler_angles().x, 10.0f, 1e-3f);
}

TEST_F(Launchers, AnAutomaticShooterTurnsToTheNearestOfTheLastTagAndFires) {
    ready();
    bv::GameObject& turret = engine.create_object("Turret");
    turret.transform().set_position({0, 3, 0});
    WeaponController& w = turret.add_component<WeaponController>();
    // The turret borrows the player's gun as the only entry in its list, which is why the chosen
    // weapon is index 0.
    w.WeaponLists = {&object(std::string(kHolder) + "/Gun")};
    AILook& ai = turret.add_component<AILook>();
    ai.TargetTag = {"Enemy", "enemy_soldier"};
    bv::GameObject& near = engine.create_object("Near");
    near.set_tag("enemy_soldier");
    near.transform().set_position({20, 3, 0});
    bv::GameObject& far = engine.create_object("Far");
    far.set_tag("enemy_soldier");
    far.transform().set_position({0, 3, 200});
    bv::GameObject& other = engine.create_object("OtherTag");
    other.set_tag("Enemy");
    // This one is nearest of the three, at 5 units, but carries the earlier tag. Choosing it would
    // mean that distance had won over the order of the tags.
    other.transform().set_position({0, 3, 5});
    for (bv::GameObject* s : soldiers())
        if (s != &near && s != &far) s->set_tag("dead_soldier");
    step();
    EXPECT_EQ(ai.target.get(), &near) << "the nearest of the last tag with objects";
    EXPECT_EQ(ai.indexWeapon, 0);
    WeaponLauncher& l = gun();
    l.InfinityAmmo = true;
    const float before = l.nextFireTime;
    run_game_time(2.0);
    // A dot product above 0.99 means the turret faces within about 8 degrees of the near target,
    // which lies along +x.
    EXPECT_GT(glm::dot(turret.transform().forward(), bv::Vec3(1, 0, 0)), 0.99f);
    EXPECT_NE(l.nextFireTime, before) << "fired once facing it";
    run_game_time(1.5);
    EXPECT_EQ(ai.target.get(), &near) << "chosen again after its 3 s ran out";
}

// A seeker locks on to the newest object inside its aim cone of the last target tag that has
// one there, and only once its lock time after an unlock has passed.
TEST_F(Launchers, ASeekerLocksTheNewestInItsConeOfTheLastTagOnceTheLockTimeHasPassed) {
    ready();
    WeaponLauncher& l = gun();
    l.Seeker = true;
    l.TargetTag = {"Enemy", "enemy_soldier"};
    for (bv::GameObject* s : soldiers()) s->set_tag("dead_soldier");
    const bv::Vec3 at = l.transform().position();
    const bv::Vec3 ahead = l.transform().forward();
    const auto place = [&](const char* name, const char* tag, const bv::Vec3& where) -> bv::GameObject& {
        bv::GameObject& o = engine.create_object(name);
        o.set_tag(tag);
        o.transform().set_position(where);
        return o;
    };
    // The order of creation is what counts here. Newer is made second and stands farther off, at
    // 30 units against 20, so picking it cannot be a matter of distance.
    bv::GameObject& older = place("Older", "enemy_soldier", at + ahead * 20.0f);
    bv::GameObject& newer = place("Newer", "enemy_soldier", at + ahead * 30.0f);
    // Both nearer and newer than the two soldiers, yet it must wait, because its tag comes earlier
    // in the list.
    bv::GameObject& first_tag = place("FirstTag", "Enemy", at + ahead * 10.0f);
    (void)place("Behind", "enemy_soldier", at - ahead * 20.0f);
    // Made last and inside the cone, but inactive, so it must be passed over. The one behind is
    // newer than both soldiers as well and fails only on the cone.
    place("Hidden", "enemy_soldier", at + ahead * 25.0f).set_active(false);

    // Unlocking restarts the lock time, so one frame later there must still be no target.
    l.Unlock();
    step();
    EXPECT_EQ(l.target.get(), nullptr) << "locked before the lock time";
    run_game_time(static_cast<double>(l.TimeToLock) + 0.1);
    EXPECT_EQ(l.target.get(), &newer);

    newer.set_active(false);
    step();
    EXPECT_EQ(l.target.get(), &older) << "the next newest in the cone takes the lock";

    older.set_tag("dead_soldier");
    step();
    EXPECT_EQ(l.target.get(), &first_tag) << "an earlier tag once the last has nothing in the cone";
}

TEST_F(Launchers, ShotsStraightAtASoldierHitItAtEveryRangeWithoutSteppingOverIt) {
    struct Case {
        const char* name;
        bool rocket;
        float range;
        int health_after;
    };
    // A round leaves 65 at 8, 35 and 70 units alike, so distance does not weaken a hit. A rocket
    // leaves -20, so health is not held at zero.
    const Case cases[] = {
        {"round, close", false, 8, 65},  {"round, mid", false, 35, 65},  {"round, far", false, 70, 65},
        {"rocket, close", true, 8, -20}, {"rocket, far", true, 70, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bv::reset_process_statics();
        engine.settings().set_int("saved_missiles", 1);
        ready();
        std::vector<bv::GameObject*> all = soldiers();
        // The other soldiers are switched off so that none of them can stand in the line of fire.
        for (std::size_t i = 1; i < all.size(); ++i) all[i]->set_active(false);
        WeaponLauncher& l = c.rocket ? rockets() : gun();
        l.Seeker = false;
        l.Spread = 0.0f;
        // Its trigger's middle on the line of fire.
        const bv::Vec3 ahead = l.transform().position() + l.transform().forward() * c.range - bv::Vec3(0, 0.95f, 0);
        all[0]->transform().set_position(ahead);
        step();
        l.Unlock();  // nothing to home on: straight down the line
        l.Shoot();
        // Long enough for the farthest case only if the shot covers its 70 units at 35 units a
        // second or more.
        run_game_time(2.0);
        EXPECT_EQ(soldier_of(*all[0]).health_value, c.health_after);
    }
}

}  // namespace
}  // namespace game
