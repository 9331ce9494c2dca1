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

        const int said = log.count("tut_manager not found");
        ASSERT_TRUE(bv::press_button(engine, object(box + "Play")));
        engine.step(kFrame);
        // The level scene has no tutorial manager; the start says so once and plays on.
        EXPECT_EQ(log.count("tut_manager not found"), said + 1);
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
    for (int level = 1; level <= 10; ++level) {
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
        EXPECT_EQ(log.count("tut_manager not found"), level);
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
