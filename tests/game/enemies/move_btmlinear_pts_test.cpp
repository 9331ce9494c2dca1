// Path walkers and sliding panels, in a bare engine: the order of points in a loop and back and
// forth, the nearest start and its tie, ground walkers keeping their height, the clip pause, the
// golden-shot freeze, an empty path, and slides that run while the game is paused.
#include "game/enemies/move_btmlinear_pts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/enemies/combat_scene.h"
#include "game/enemies/curveMove.h"
#include "game/weapon/golden_effect_controller.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The golden-shot flag and the time scale belong to the process, not to the engine object, so they
// would outlive a test. They are put back on both sides: in the constructor for whatever ran
// before, in the destructor for a test that stops halfway at a failed ASSERT.
class Paths : public ::testing::Test {
protected:
    Paths() {
        bv::reset_process_statics();
        bv::Engine::set_time_scale(1.0f);
    }
    ~Paths() override {
        bv::reset_process_statics();
        bv::Engine::set_time_scale(1.0f);
    }
    // A container at `origin` with points P1.. at `points`.
    bv::GameObject& path(const bv::Vec3& origin, const std::vector<bv::Vec3>& points) {
        bv::GameObject& c = engine.create_object("Path");
        c.transform().set_position(origin);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Point i of the list becomes index i + 1 of the walk, because index 0 stands for the
            // container itself.
            bv::GameObject& p = engine.create_object("P" + std::to_string(i + 1), &c);
            p.transform().set_position(points[i]);
        }
        return c;
    }
    // The fields are set after the component is added but before the first step, which is when the
    // walker picks its starting point.
    move_btmlinear_pts& walker(const bv::Vec3& at, bv::GameObject& container, bool back_and_forth, float speed = 10) {
        bv::GameObject& o = engine.create_object("Walker");
        o.transform().set_position(at);
        move_btmlinear_pts& w = o.add_component<move_btmlinear_pts>();
        w.pts_container = &container;
        w.should_repeat = back_and_forth;
        w.speed = speed;
        return w;
    }
    // The points chosen, in order, over `seconds` (the first one included).
    std::vector<int> visits(move_btmlinear_pts& w, double seconds) {
        // The first step makes the walker choose its start. After that an index is noted only when
        // it differs from the last one, so a leg of 60 frames adds a single entry.
        step();
        std::vector<int> out{w.current_pt};
        for (double t = 0; t < seconds; t += kFrame) {
            step();
            if (w.current_pt != out.back()) out.push_back(w.current_pt);
        }
        return out;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(kFrame);
    }

    bv::Engine engine;
};

// Three points 10 apart on a line away from the container; 1 s a leg at speed 10.
const std::vector<bv::Vec3> kLine = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}};

TEST_F(Paths, ALoopGoesRoundThePointsFromTheNearestAndNeverVisitsTheContainer) {
    bv::GameObject& c = path({0, 0, 0}, kLine);
    move_btmlinear_pts& w = walker({19, 0, 0}, c, false);
    // The walker reaches P2 after about 0.1 s, P3 after 1.1 s, P1 after 3.1 s (20 units back) and
    // P2 after 4.1 s, when it heads for P3 again. The five wanted entries are there well before
    // 7.5 s.
    const std::vector<int> got = visits(w, 7.5);
    const std::vector<int> want = {2, 3, 1, 2, 3};
    // Stops here when the list is too short, since the range built next would otherwise run past
    // its end.
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 5), want);
    for (int p : got) EXPECT_NE(p, 0);
}

TEST_F(Paths, BackAndForthTurnsAtTheFarEndAndWalksBackThroughTheContainer) {
    bv::GameObject& c = path({0, 0, 0}, kLine);
    move_btmlinear_pts& w = walker({29, 0, 0}, c, true);
    // Seven turns are wanted. The first comes after about 0.1 s and the others 1 s apart, the last
    // near 6.1 s, so 12 s leaves ample room.
    const std::vector<int> got = visits(w, 12.0);
    // From P3 (nearest): P2, P1, the container, P1, P2, P3, P2 ...
    const std::vector<int> want = {3, 2, 1, 0, 1, 2, 3, 2};
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 8), want);
}

TEST_F(Paths, NearestStartTakesTheEarlierPointOnATieAndNeverTheContainer) {
    struct Case {
        const char* name;
        bv::Vec3 at;
        int start;
    };
    // At 15 both P1 and P2 are 5 away and the lower index wins. On the container P1 is chosen
    // although the container is at distance 0. At 90000 P3 would be the nearest, but the walker
    // falls back to P1.
    const Case cases[] = {
        {"between P1 and P2", {15, 0, 0}, 1},
        {"nearest P3", {28, 0, 0}, 3},
        {"on the container", {0, 0, 0}, 1},
        {"beyond reach of every point", {90000, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Containers and walkers of earlier cases stay in the engine. They don't mix, as each
        // walker is given its own container.
        bv::GameObject& container = path({0, 0, 0}, kLine);
        move_btmlinear_pts& w = walker(c.at, container, false);
        step();
        EXPECT_EQ(w.current_pt, c.start);
        EXPECT_TRUE(w.is_moving);
    }
}

TEST_F(Paths, AGroundWalkerKeepsItsHeightAndAClimberFollowsThePoints) {
    for (bool climbs : {false, true}) {
        SCOPED_TRACE(climbs ? "climber" : "ground walker");
        bv::GameObject& c = path({0, 0, 0}, {{10, 5, 0}, {20, 12, 0}});
        move_btmlinear_pts& w = walker({9, 1, 0}, c, false);
        w.can_upward_move = climbs;
        // P1 is about 4.1 units away and P2 another 12.2, so within 3 s the climber has touched
        // both heights, 5 and 12, and is moving between them. Any height above 4 proves that it
        // left its starting height of 1.
        step(60 * 3);
        const bv::Vec3 at = w.transform().position();
        if (climbs)
            EXPECT_GT(at.y, 4.0f);
        else
            EXPECT_EQ(at.y, 1.0f);
    }
}

TEST_F(Paths, TheClipPauseHoldsTheWalkAndEachCallAddsThreeToTheSpeed) {
    bv::GameObject& c = path({0, 0, 0}, kLine);
    move_btmlinear_pts& w = walker({0, 0, 0}, c, false);
    w.play_anim();
    EXPECT_EQ(w.speed, 10.0f) << "not walking yet: nothing";
    step();
    w.play_anim();
    EXPECT_FALSE(w.is_moving);
    step();
    // The flag is raised by hand so that the second call finds a walking walker: 10 + 3 + 3 gives
    // the 16 below.
    w.is_moving = true;  // a second event while still walking on
    w.play_anim();
    EXPECT_EQ(w.speed, 16.0f);
    step(2);
    EXPECT_TRUE(w.is_moving) << "no clip player: the pause lasts no time";
}

TEST_F(Paths, TheWalkStandsStillWhileAGoldenShotRuns) {
    bv::GameObject& c = path({0, 0, 0}, kLine);
    move_btmlinear_pts& w = walker({0, 0, 0}, c, false);
    step();
    golden_effect_controller::is_golden_bullet = true;
    // Taken after the first step, so the walk has already begun and the exact comparison shows
    // that not one of the 30 frames moved it.
    const bv::Vec3 before = w.transform().position();
    step(30);
    EXPECT_EQ(w.transform().position(), before);
    golden_effect_controller::is_golden_bullet = false;
    step(5);
    EXPECT_NE(w.transform().position(), before);
}

TEST_F(Paths, AContainerWithoutPointsStopsTheWalkerWithALogLine) {
    bv::GameObject& c = path({0, 0, 0}, {});
    move_btmlinear_pts& w = walker({3, 0, 0}, c, true);
    // The capture has to exist before the first step, because that is when the walker looks at its
    // container.
    bv::LogCapture log;
    step(10);
    EXPECT_TRUE(log.contains("has no points"));
    EXPECT_FALSE(w.enabled());
    EXPECT_FALSE(w.is_moving);
    EXPECT_EQ(w.transform().position(), bv::Vec3(3, 0, 0));
}

TEST_F(Paths, AOnePointBackAndForthPathShuttlesBetweenItAndTheContainer) {
    bv::GameObject& c = path({0, 0, 0}, {{10, 0, 0}});
    move_btmlinear_pts& w = walker({2, 0, 0}, c, true);
    // The walker starts 2 from the container but still heads for P1, 8 away. It turns after about
    // 0.8, 1.8 and 2.8 s, which gives the four entries within 3.5 s.
    const std::vector<int> got = visits(w, 3.5);
    const std::vector<int> want = {1, 0, 1, 0};
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 4), want);
}

// Sliding panels.

class Slides : public Paths {
protected:
    curveMove& panel(const bv::Vec3& at, bool quick) {
        bv::GameObject& o = engine.create_object("Panel");
        o.transform().set_position(at);
        follow_ = &engine.create_object("FollowUp");
        curveMove& m = o.add_component<curveMove>();
        m.curve = bv::EasingCurve::ease_in_out();
        m.QuickSlideOnEnable = quick;
        m.next_obj = {follow_};
        return m;
    }
    // Refers to the follow-up of the panel made last; the engine holds the object.
    bv::GameObject* follow_ = nullptr;
};

TEST_F(Slides, APanelShownWhileThePausedGameStillSlidesInAndShowsItsFollowUps) {
    bv::Engine::set_time_scale(0.0f);
    curveMove& m = panel({100, 50, 0}, true);
    step();
    EXPECT_FALSE(follow_->active_self()) << "hidden when the slide starts";
    // The slide starts 200 to the left, at -100. The bound of -50 allows for the distance covered
    // in the first step.
    EXPECT_LT(m.transform().position().x, 100 - 150.0f);
    bool shown_halfway = false;
    // The limit of 60 frames makes a slide that stands still fail the checks below instead of
    // looping for ever.
    for (int i = 0; i < 60 && m.incrementStep < 1.0f; ++i) {
        step();
        // Remembers whether the follow-up was already visible while the slide was below 0.6, so
        // showing it only at the end would not pass.
        if (follow_->active_self()) shown_halfway = shown_halfway || m.incrementStep < 0.6f;
    }
    step();
    EXPECT_GE(m.incrementStep, 1.0f);
    EXPECT_TRUE(follow_->active_self());
    EXPECT_TRUE(shown_halfway);
    EXPECT_LT(glm::distance(m.transform().position(), bv::Vec3(100, 50, 0)), 0.5f);
}

TEST_F(Slides, EachShowingSlidesAgainFromTheOffset) {
    curveMove& m = panel({0, 0, 0}, true);
    step(90);
    EXPECT_LT(glm::distance(m.transform().position(), bv::Vec3(0, 0, 0)), 1e-3f);
    // No step runs between hiding, showing and the two checks, so the jump back to the offset and
    // the reset to 0 must happen inside set_active.
    m.game_object().set_active(false);
    m.game_object().set_active(true);
    EXPECT_NEAR(m.transform().position().x, -200.0f, 1e-3f);
    EXPECT_EQ(m.incrementStep, 0.0f);
    step(90);
    EXPECT_LT(glm::distance(m.transform().position(), bv::Vec3(0, 0, 0)), 1e-3f);
}

TEST_F(Slides, WithoutTheQuickSlideAFinishedSlideDoesNotRunAgain) {
    curveMove& m = panel({0, 0, 0}, false);
    // Without the quick slide the test starts the one slide by hand, by putting its progress at 0.
    m.incrementStep = 0.0f;
    step(90);
    EXPECT_GE(m.incrementStep, 1.0f);
    // Moves the finished panel away from its resting place, so that a second slide would be seen
    // as a change of position.
    m.transform().set_position({40, 0, 0});
    m.game_object().set_active(false);
    m.game_object().set_active(true);
    step(30);
    EXPECT_EQ(m.transform().position(), bv::Vec3(40, 0, 0));
    EXPECT_TRUE(follow_->active_self()) << "hidden at the start, shown again at once";
}

// The patrols of the shipped levels.
class ShippedPatrol : public test::CombatScene {};

TEST_F(ShippedPatrol, WalksItsPathBehindTheBoardsAtItsOwnHeightOnlyWhileTheLevelRuns) {
    for (int level : {8, 9, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        load(level);
        move_btmlinear_pts* w = engine.find_object_of_type<move_btmlinear_pts>();
        ASSERT_NE(w, nullptr);
        // Four entries mean the container and at least three points.
        ASSERT_GE(w->moving_pts.size(), 4u) << "the container and its points";
        const bv::Vec3 start = w->transform().position();
        step(30);
        EXPECT_EQ(w->transform().position(), start) << "the start panel holds the game clock";
        play();
        std::vector<int> seen{w->current_pt};
        for (int i = 0; i < 60 * 20; ++i) {
            step();
            if (w->current_pt != seen.back()) seen.push_back(w->current_pt);
            // Checked in each of the 1200 frames and without tolerance, so even a brief rise or
            // dip on the way fails.
            EXPECT_EQ(w->transform().position().y, start.y);
        }
        EXPECT_GE(seen.size(), 3u) << "it reached points and went on";
    }
}

}  // namespace
}  // namespace game
