// The shipped level scene "1" with the shipped environments: assembly of a level from its
// record, the start panel's goals, the start button, the running clock, and boards that a shot
// from the player's eye can reach. Runs headless on content/ alone.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/scene/camera.h"
#include "engine/world/scene/render_settings.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/text.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_spawner.h"
#include "game/enemies/enemy_weapon_controller.h"
#include "game/enemies/move_btmlinear_pts.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/array_start_pos.h"
#include "game/level/time_controller.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Every layer but the rifle's, as the aim ray casts.
constexpr std::uint32_t kAimMask = ~(1u << 9);

class level1_content : public ::testing::Test {
protected:
    level1_content() {
        bv::reset_process_statics();
        bv::Engine::set_time_scale(1.0f);
    }
    ~level1_content() override {
        bv::reset_process_statics();
        bv::Engine::set_time_scale(1.0f);
    }

    void load(int level) {
        GameManager::level_no = level;
        bv::SceneManager::of(engine).load_scene_now("1");
        engine.step(kFrame);
    }

    [[nodiscard]] bv::GameObject& object(const std::string& path) const {
        bv::GameObject* o = engine.find_path(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    [[nodiscard]] std::string text(const std::string& path) const {
        const bv::Text* t = object(path).get_component<bv::Text>();
        return t ? t->text : "<no text at " + path + ">";
    }
    [[nodiscard]] const array_start_pos& record() const {
        const bv::GameObject* env = engine.find_with_tag("env");
        if (!env || !env->get_component<array_start_pos>()) throw std::runtime_error("no level record");
        return *env->get_component<array_start_pos>();
    }
    [[nodiscard]] InGameGUI& hud() const { return *object("/HUD").get_component<InGameGUI>(); }

    // Before the engine, so that everything the level logs is caught.
    bv::LogCapture log;
    bv::Engine engine;
};

TEST_F(level1_content, StartPanelShowsTheGoalsAndPlayStartsTheClock) {
    for (int level : {1, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        load(level);
        const std::string env = "/Env" + std::to_string(level);
        ASSERT_NE(engine.find_path(env), nullptr);
        const array_start_pos& r = record();

        // One board per board entry of the record, on its spawn point; the rig at the start.
        int boards = 0;
        for (int e : r.level_elements) boards += e == 1 ? 1 : 0;
        EXPECT_EQ(static_cast<int>(engine.find_all_with_tag("shooting_target").size()), boards);
        EXPECT_EQ(engine.find_all_with_tag("head").size(), static_cast<std::size_t>(boards));
        EXPECT_LT(glm::length(object("/Player").transform().position() - r.player_start_pos->transform().position()),
                  1e-4f);

        const std::string box = "/HUD/StartPanel/Box/";
        EXPECT_EQ(text(box + "LevelText"), std::to_string(level));
        EXPECT_EQ(text(box + "RequireText"), std::to_string(r.require_score));
        EXPECT_EQ(text(box + "SaveBulletsText"), std::to_string(r.save_bullets));
        EXPECT_EQ(text(box + "RingsText"), std::to_string(r.more_than_rings));
        EXPECT_EQ(text(box + "RingNoText"), std::to_string(r.more_than_value));
        EXPECT_EQ(text(box + "StarTimeText"), std::to_string(static_cast<int>(r.star_time)));
        // The environment chose the level's sky.
        EXPECT_EQ(bv::render_settings(engine).skybox.name, level == 1 ? "sky_clear" : "sky_dusk");
        EXPECT_EQ(hud().Mode, InGameGUI::kModeStartPanel);
        EXPECT_EQ(bv::Engine::time_scale(), 0.0f);
        EXPECT_FALSE(object("/HUD/Ingame").active_in_hierarchy());

        ASSERT_TRUE(bv::press_button(engine, object(box + "Play")));
        engine.step(kFrame);
        // The level scene carries its tutorial manager: the start finds it and says nothing.
        EXPECT_EQ(log.count("tut_manager not found"), 0);
        EXPECT_EQ(hud().Mode, InGameGUI::kModePlaying);
        EXPECT_EQ(bv::Engine::time_scale(), 1.0f);
        EXPECT_FALSE(object("/HUD/StartPanel").active_in_hierarchy());
        EXPECT_TRUE(object("/HUD/Ingame").active_in_hierarchy());
        EXPECT_EQ(text("/HUD/Ingame/TopBar/ScoreBox/ScoreText"), "0/" + std::to_string(r.require_score));
        EXPECT_EQ(text("/HUD/Ingame/TopBar/BulletsBox/RemainText"), std::to_string(r.total_bullets));

        // A little over a second of play: the clock has pushed its first whole second.
        for (int i = 0; i < 70; ++i) engine.step(kFrame);
        EXPECT_EQ(text("/HUD/Ingame/TopBar/TimeBox/TimeText"), format_time(r.total_time - 1.0f));
        EXPECT_NEAR(hud().time_remain, r.total_time - 1.0f, 0.05f);
        EXPECT_FALSE(hud().is_game_ended);
    }
}

TEST_F(level1_content, EveryBoardCentreIsInSightOfThePlayer) {
    for (int level = 1; level <= 90; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        load(level);
        engine.step(kFrame);  // colliders of the placed copies are in the world
        const bv::Camera* eye = bv::main_camera(engine);
        ASSERT_NE(eye, nullptr);
        const bv::Vec3 from = eye->game_object().transform().position();
        const std::vector<bv::GameObject*> heads = engine.find_all_with_tag("head");
        ASSERT_FALSE(heads.empty());
        for (bv::GameObject* head : heads) {
            const bv::Vec3 to = head->transform().position();
            const std::optional<bv::RaycastHit> hit = bv::raycast(engine, from, to - from, 5000.0f, kAimMask);
            ASSERT_TRUE(hit.has_value()) << head->path();
            EXPECT_EQ(hit->object, head->parent()) << head->path() << " is hidden by " << hit->object->path();
            EXPECT_EQ(hit->object->tag(), "shooting_target");
            // A shot at the centre lands in the bullseye.
            EXPECT_LT(glm::length(hit->point - to), 0.1f) << head->path();
        }
    }
}

TEST_F(level1_content, SteadyEightPointShotsWinEveryLevelAndLevelsGetHarder) {
    int previous_points = 0, previous_bullets = 1000;
    float previous_range = 0.0f;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        load(level);
        const array_start_pos& r = record();
        // Points a bullet must bring on average, and the farthest board.
        const int points = (r.require_score + r.total_bullets - 1) / r.total_bullets;
        float range = 0.0f;
        for (const bv::GameObject* board : engine.find_all_with_tag("shooting_target"))
            range = std::max(range, board->transform().position().z);
        EXPECT_GE(points, previous_points);
        EXPECT_LE(r.total_bullets, previous_bullets);
        EXPECT_GT(range, previous_range);
        EXPECT_LE(points, 8) << "a careful player hits eight on average";
        previous_points = points;
        previous_bullets = r.total_bullets;
        previous_range = range;

        ASSERT_TRUE(bv::press_button(engine, object("/HUD/StartPanel/Box/Play")));
        // One shot of eight every two seconds, as the rifle reports it to the HUD.
        for (int shot = 0; shot < r.total_bullets && !hud().is_game_ended; ++shot) {
            for (int i = 0; i < 120; ++i) engine.step(kFrame);
            hud().bullet_shooted();
            hud().add_score(8);
        }
        for (int i = 0; i < 60; ++i) engine.step(kFrame);
        EXPECT_TRUE(hud().is_game_ended);
        EXPECT_TRUE(hud().game_status);
        EXPECT_TRUE(object("/HUD/LevelComplete").active_in_hierarchy());
        EXPECT_FALSE(object("/HUD/LevelFailed").active_in_hierarchy());
        EXPECT_EQ(log.count("tut_manager not found"), 0);
    }
}

TEST_F(level1_content, EachOfTheNinetyLevelsBuildsItsOwnRecordAndPastThemLevelOneIsPlayed) {
    struct Case {
        int asked, built;
        bool logged;
    };
    for (const Case& c : {Case{47, 47, false}, Case{90, 90, false}, Case{91, 1, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.asked));
        bv::LogCapture log;
        load(c.asked);
        const bv::GameObject* env = engine.find_with_tag("env");
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->name(), "Env" + std::to_string(c.built));
        EXPECT_EQ(GameManager::level_no, c.built);
        EXPECT_EQ(log.contains("level number is greater than what we have made"), c.logged);
        EXPECT_EQ(text("/HUD/StartPanel/Box/RequireText"), std::to_string(record().require_score));
    }
}

// Every level puts soldiers in the field; from level 11 on the enemies follow one curve per
// mission: more of them at the end of a mission than at its start, and each mission opening a
// little easier than the last one ended. Wave soldiers appear on the first spawn points, which
// must be places out to the sides: a wave landing on a board's point would stand in its way.
TEST_F(level1_content, EveryLevelFieldsSoldiersAndWavesNeverArriveOnABoard) {
    std::vector<int> threat(91, 0);
    for (int level = 1; level <= 90; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        load(level);
        const array_start_pos& r = record();
        const int soldiers = static_cast<int>(engine.find_all_with_tag("enemy_soldier").size());
        const int nests = static_cast<int>(engine.find_objects_of_type<enemy_weapon_controller>().size());
        const std::vector<enemy_spawner*> spawners = engine.find_objects_of_type<enemy_spawner>();
        ASSERT_EQ(spawners.size(), 1u);
        const enemy_spawner& waves = *spawners[0];
        EXPECT_GE(soldiers, 1);
        std::vector<bv::Vec3> boards;
        for (const bv::GameObject* b : engine.find_all_with_tag("shooting_target"))
            boards.push_back(b->transform().position());
        if (waves.max_waves > 0) {
            ASSERT_GE(static_cast<int>(r.array_enemy_pos.size()), waves.max_of_wave - 1);
            for (int i = 0; i < waves.max_of_wave - 1; ++i) {
                const bv::Vec3 p = r.array_enemy_pos[static_cast<std::size_t>(i)]->transform().position();
                for (const bv::Vec3& b : boards) EXPECT_GT(std::abs(p.x - b.x), 3.0f) << "spawn point " << i;
            }
        }
        // Soldiers a player meets: those standing, the largest waves, and a nest counts double
        // (it fires from the start and cannot be silenced).
        threat[static_cast<std::size_t>(level)] = soldiers + waves.max_waves * (waves.max_of_wave - 1) + 2 * nests;
    }
    for (int first : {11, 31, 61}) {
        const int last = first == 11 ? 30 : first + 29;
        EXPECT_GT(threat[static_cast<std::size_t>(last)], threat[static_cast<std::size_t>(first)])
            << "levels " << first << "-" << last;
        for (int level = first + 1; level <= last; ++level)
            EXPECT_GE(threat[static_cast<std::size_t>(level)], threat[static_cast<std::size_t>(level - 1)])
                << "level " << level;
    }
    EXPECT_LT(threat[31], threat[30]) << "a new mission opens easier";
    EXPECT_LT(threat[61], threat[60]) << "a new mission opens easier";
    EXPECT_GE(threat[11], threat[10]) << "the curve goes on from the first ten levels";
    EXPECT_GT(threat[90], threat[30]);
}

// Once play starts, the walkers pace their flank and the paratroopers come down out to the
// sides: neither crosses the boards' fan, and the paratroopers land and open fire on their own.
TEST_F(level1_content, WalkersPaceTheirFlankAndParatroopersLandOutToTheSides) {
    load(60);
    std::vector<bv::GameObject*> walkers, paratroopers;
    for (bv::GameObject* s : engine.find_all_with_tag("enemy_soldier")) {
        const enemy_controller* c = s->get_component<enemy_controller>();
        if (c && c->is_paratrooper) paratroopers.push_back(s);
        if (s->get_component<move_btmlinear_pts>()) walkers.push_back(s);
    }
    ASSERT_FALSE(walkers.empty());
    ASSERT_FALSE(paratroopers.empty());
    float widest_board = 0.0f;
    for (const bv::GameObject* b : engine.find_all_with_tag("shooting_target"))
        widest_board = std::max(widest_board, std::abs(b->transform().position().x));
    std::vector<bv::Vec3> started;
    for (const bv::GameObject* w : walkers) started.push_back(w->transform().position());
    ASSERT_TRUE(bv::press_button(engine, object("/HUD/StartPanel/Box/Play")));
    for (int i = 0; i < 60 * 10; ++i) {
        engine.step(kFrame);
        for (const bv::GameObject* w : walkers) ASSERT_GT(std::abs(w->transform().position().x), widest_board + 3.0f);
    }
    for (std::size_t k = 0; k < walkers.size(); ++k)
        EXPECT_GT(glm::distance(walkers[k]->transform().position(), started[k]), 5.0f) << "walker " << k;
    for (const bv::GameObject* p : paratroopers) {
        EXPECT_LT(p->transform().position().y, 0.5f) << "down on the ground";
        EXPECT_GT(std::abs(p->transform().position().x), widest_board + 3.0f);
        EXPECT_FALSE(p->get_component<enemy_controller>()->is_running) << "firing";
    }
}

TEST_F(level1_content, RingMarkersGrowOutwardFromTheCentre) {
    auto& content = engine.services().get<bv::Content>();
    bv::GameObject& board = bv::instantiate(engine, *content.load_template("target_board"), {0.0f, 0.0f, 0.0f},
                                            bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    const bv::GameObject* centre = board.find_child("Center");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->tag(), "head");
    for (int i = 0; i < 10; ++i) {
        const bv::GameObject* ring = board.find_child("Ring" + std::to_string(i));
        ASSERT_NE(ring, nullptr) << i;
        EXPECT_NEAR(glm::length(ring->transform().position() - centre->transform().position()), 0.1f * (i + 1), 1e-4f)
            << i;
    }
}

}  // namespace
}  // namespace game
