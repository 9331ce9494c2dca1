// The air-strike aircraft in a level under fire: where it starts and flies, the announcer's
// line, the soldiers alive at the start of its run dying 0.1 s apart, later ones spared, the
// blow to other enemies, its removal, and a strike without an announcer or a player.
#include "game/enemies/air_strike_movement.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/enemies/combat_scene.h"
#include "game/enemies/enemy_controller.h"
#include "game/level/GameManager.h"

namespace game {
namespace {

// Adds the aircraft to the combat level. Times in these tests count from call_in(): the run begins
// 1.5 s later and the aircraft is removed at 8 s.
class AirStrike : public test::CombatScene {
protected:
    bv::GameObject& call_in() {
        plane_ = engine.services().get<bv::Content>().load_template("air_strike_plane");
        // The position is far from where the strike begins, so a test can tell whether the
        // aircraft moved itself to its start or stayed where it was made.
        bv::GameObject& o = bv::instantiate(engine, *plane_, {5, 40, 5}, bv::Quat{1, 0, 0, 0});
        // Kept because the object is gone by the end of some tests; its removal is checked by
        // looking up the path, not through the old reference.
        path_ = o.path();
        return o;
    }
    std::vector<double> times_of(const std::vector<bv::Json>& lines) {
        std::vector<double> t;
        for (const bv::Json& l : lines) t.push_back(l["time"].get<double>());
        return t;
    }
    std::shared_ptr<const bv::Template> plane_;
    std::string path_;
};

// The path runs from 50 units behind the player to 150 ahead, 200 in all. At 120 units a second
// that takes about 1.7 s, so after the wait of 1.5 s the aircraft arrives at about 3.2 s and then
// stands there until it is removed.
TEST_F(AirStrike, StartsBehindThePlayerFliesPastAtTheirHeightAndIsGoneAfterEightSeconds) {
    load(5);
    play();
    const bv::Vec3 p = object("/Player").transform().position();
    bv::GameObject& plane = call_in();
    air_strike_movement& strike = *plane.get_component<air_strike_movement>();
    const double called = engine.time();
    step();
    EXPECT_LT(glm::distance(plane.transform().position(), p - bv::Vec3(0, 0, 50)), 1e-3f);
    EXPECT_LT(glm::distance(strike.final_pos, p + bv::Vec3(0, 0, 150)), 1e-3f);
    EXPECT_GT(glm::dot(plane.transform().forward(), bv::Vec3(0, 0, 1)), 0.999f) << "facing the player";
    EXPECT_EQ(messages("play_request_air_support", "/Announcer").size(), 1u);

    // With the frame already stepped this is about 1.42 s after the call, just short of the wait.
    run_game_time(1.4);
    EXPECT_FALSE(strike.can_move);
    EXPECT_LT(glm::distance(plane.transform().position(), p - bv::Vec3(0, 0, 50)), 1e-3f) << "waits 1.5 s";
    // About 2.42 s after the call: 0.9 s of flight at 120 units a second is some 110 units, which
    // clears the 100 asked for below.
    run_game_time(1.0);
    EXPECT_TRUE(strike.can_move);
    EXPECT_EQ(plane.transform().position().y, p.y);
    EXPECT_GT(plane.transform().position().z, p.z - 50 + 100) << "at 120 units a second";
    run_game_time(2.0);
    EXPECT_LT(glm::distance(plane.transform().position(), strike.final_pos), 1e-3f);
    // Subtracting the time already spent brings the clock to 7.9 s after the call, and the next
    // 0.2 s to 8.1 s, so the removal is caught from both sides.
    run_game_time(8.0 - (engine.time() - called) - 0.1);
    EXPECT_NE(engine.find_path(path_), nullptr);
    run_game_time(0.2);
    EXPECT_EQ(engine.find_path(path_), nullptr);
}

TEST_F(AirStrike, SoldiersAliveAtItsRunDieOneTenthApartAndLaterOnesAreSpared) {
    load(5);
    play();
    std::vector<bv::GameObject*> alive = soldiers();
    ASSERT_EQ(alive.size(), 3u);
    // One falls before its turn: skipped, its wait still passes.
    call_in();
    // The run began at 1.5 s with the first soldier, and the second one's turn comes at 1.6 s.
    // 1.55 s falls between them.
    run_game_time(1.55);
    soldier_of(*alive[1]).die_with_air_strike();
    // A soldier made after the run began.
    bv::GameObject& late = *alive[0];
    std::shared_ptr<const bv::Template> t = engine.services().get<bv::Content>().load_template("enemy_soldier");
    bv::GameObject& newcomer = bv::instantiate(engine, *t, {12, 0, 40}, bv::Quat{1, 0, 0, 0});
    // A name of its own gives the newcomer its own path, by which its messages are picked out of
    // the trace below.
    newcomer.set_name("Newcomer");
    run_game_time(1.0);

    const std::vector<double> to0 = times_of(messages("die_with_air_strike", "/Soldier0"));
    const std::vector<double> to2 = times_of(messages("die_with_air_strike", "/Soldier2"));
    ASSERT_EQ(to0.size(), 1u);
    ASSERT_EQ(to2.size(), 1u);
    // Two waits of 0.1 s lie between the first and the third soldier. If the fallen one were
    // skipped without its wait, the gap would be 0.1 s.
    EXPECT_NEAR(to2[0] - to0[0], 0.2, test::CombatScene::kFrame + 1e-4) << "the fallen one's wait passed";
    EXPECT_TRUE(messages("die_with_air_strike", "/Newcomer").empty());
    EXPECT_FALSE(soldier_of(newcomer).is_soldier_dead);
    EXPECT_TRUE(soldier_of(late).is_soldier_dead);
    EXPECT_TRUE(late.compare_tag("dead_soldier"));
    // Then the other enemies take the heavy blow.
    const std::vector<bv::Json> blows = messages("damage");
    EXPECT_TRUE(blows.empty()) << "no object tagged Enemy in this level";
}

TEST_F(AirStrike, WithNoSoldiersTheOtherEnemiesAreHitOnTheFirstMovingFrame) {
    load(5);
    play();
    // The strike finds soldiers by tag, so retagging them empties its list without removing
    // anyone. The blow to the other enemies then has no waits before it.
    for (bv::GameObject* s : soldiers()) s->set_tag("dead_soldier");
    bv::GameObject& jeep = engine.create_object("Jeep");
    jeep.set_tag("Enemy");
    call_in();
    run_game_time(1.6);
    const std::vector<bv::Json> blows = messages("damage", "/Jeep");
    ASSERT_EQ(blows.size(), 1u);
    EXPECT_EQ(blows[0]["arg"], 1000);
    // The announcer's line is sent as the aircraft starts, so its time serves as the zero from
    // which the 1.5 s are counted.
    EXPECT_NEAR(blows[0]["time"].get<double>(), 1.5 + messages("play_request_air_support")[0]["time"].get<double>(),
                test::CombatScene::kFrame * 2);
}

TEST_F(AirStrike, WithoutTheAnnouncerItRunsSilently) {
    load(5);
    play();
    engine.destroy(object("/Announcer"));
    step();
    call_in();
    // Covers the 1.5 s wait and the three soldiers 0.1 s apart, so the whole run must happen
    // without the announcer.
    run_game_time(2.5);
    EXPECT_TRUE(messages("play_request_air_support").empty());
    EXPECT_EQ(messages("die_with_air_strike").size(), 3u);
}

TEST_F(AirStrike, WithoutAPlayerItStaysPutSaysSoAndIsRemovedOnTime) {
    load(5);
    play();
    object("/Player").set_active(false);
    bv::LogCapture log;
    bv::GameObject& plane = call_in();
    step();
    EXPECT_TRUE(log.contains("Player not found"));
    // Twice the usual wait: a run that began despite the missing player would have reached the
    // soldiers by now.
    run_game_time(3.0);
    EXPECT_EQ(plane.transform().position(), bv::Vec3(5, 40, 5));
    EXPECT_TRUE(messages("die_with_air_strike").empty());
    // 3.0 s and 5.1 s make 8.1 s, just past the removal time, which holds without a player too.
    run_game_time(5.1);
    EXPECT_EQ(engine.find_path(path_), nullptr);
}

TEST_F(AirStrike, TheLastWaveOfTheLaterLevelsBringsTheStrikeDownOnIt) {
    load(9);
    play();
    ASSERT_EQ(engine.find_object_of_type<air_strike_movement>(), nullptr);
    // Every soldier falls as soon as it stands, until the last wave is out.
    for (int frame = 0; frame < 600 && !GameManager::waves_completed; ++frame) {
        if (frame % 10 == 0)
            for (bv::GameObject* s : soldiers()) soldier_of(*s).die_with_air_strike();
        step();
    }
    ASSERT_TRUE(GameManager::waves_completed);
    const std::size_t last_wave = soldiers().size();
    ASSERT_GE(last_wave, 3u);
    step(2);
    ASSERT_NE(engine.find_object_of_type<air_strike_movement>(), nullptr) << "called in";
    EXPECT_EQ(messages("play_request_air_support", "/Announcer").size(), 1u);
    // The wait of 1.5 s, a margin of 0.1 s and 0.1 s for each soldier: 1.9 s for a wave of three.
    run_game_time(1.6 + 0.1 * static_cast<double>(last_wave));
    EXPECT_TRUE(soldiers().empty()) << "the last wave is gone";
    // Longer than the aircraft's 8 s life, so a second call made after the first one had left
    // would show as well.
    run_game_time(10.0);
    EXPECT_EQ(messages("play_request_air_support").size(), 1u) << "once a level";
}

TEST_F(AirStrike, LevelsWithoutTheCallerNeverSeeTheAircraft) {
    load(6);
    play();
    // 300 frames are 5 s, less than the 8 s an aircraft stays. One called at any moment of the
    // loop would still be found at the end.
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 10 == 0)
            for (bv::GameObject* s : soldiers()) soldier_of(*s).die_with_air_strike();
        step();
    }
    EXPECT_TRUE(GameManager::waves_completed);
    EXPECT_EQ(engine.find_object_of_type<air_strike_movement>(), nullptr);
}

}  // namespace
}  // namespace game
