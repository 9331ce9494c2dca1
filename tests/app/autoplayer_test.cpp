// The autoplayer on the shipped levels: through touches alone it wins each level with a fixed
// seed, every shot it takes lands on a board, and the results are stored as a player's would be.
#include "app/autoplayer.h"

#include <gtest/gtest.h>

#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/level/GameManager.h"

namespace game {
namespace {

struct Played {
    std::vector<Autoplayer::Shot> shots;
    std::optional<Autoplayer::Result> result;
    int steady = 0;
    int soldiers = 0;  // standing when the level began
    std::vector<bv::LogLine> log;
};

Played play_level(int level, std::uint64_t seed = 1) {
    bv::LogCapture log;
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    bv::EngineOptions options;
    options.seed = seed;
    bv::Engine engine(options);
    engine.settings().set_int("tutorial", 1);
    GameManager::level_no = level;
    bv::SceneManager::of(engine).load_scene_now("1");
    Played out;
    out.soldiers = static_cast<int>(engine.find_all_with_tag("enemy_soldier").size());
    Autoplayer bot(engine);
    bot.on_shot = [&](const Autoplayer::Shot& s) { out.shots.push_back(s); };
    bot.on_steady_aim = [&] { ++out.steady; };
    for (int frame = 0; frame < 60 * 600 && !bot.finished(); ++frame) {
        bot.before_frame();
        engine.step(1.0 / 60.0);
        bot.after_frame();
    }
    out.result = bot.result();
    out.log = log.lines();
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    return out;
}

TEST(Autoplayer, WinsEveryShippedLevelWithAFixedSeed) {
    for (int level = 1; level <= 10; ++level) {
        const Played p = play_level(level);
        ASSERT_TRUE(p.result.has_value()) << "level " << level << " did not end";
        EXPECT_TRUE(p.result->won) << "level " << level << ": " << p.result->score << "/" << p.result->required;
        EXPECT_GE(p.result->score, p.result->required) << "level " << level;
        EXPECT_GT(p.result->coins, 0) << "level " << level;
        EXPECT_GE(p.result->stars, 1) << "level " << level;
        EXPECT_GE(p.steady, 1) << "level " << level;
        EXPECT_GE(p.soldiers, 1) << "level " << level << " has soldiers to survive";
        for (const Autoplayer::Shot& s : p.shots) EXPECT_GE(s.ring, 1) << "level " << level << " shot " << s.number;
        // The only line a played level logs: the level scene has no tutorial manager to start.
        std::vector<std::string> said;
        for (const bv::LogLine& l : p.log) said.push_back(l.text);
        EXPECT_EQ(said, std::vector<std::string>{"tut_manager not found"}) << "level " << level;
    }
}

}  // namespace
}  // namespace game
