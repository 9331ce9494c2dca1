/*
 * Plays levels without a person: the harness calls two hooks around each frame, and these drive
 * the autoplayer. The first before-frame call builds the player, since only there is an engine at
 * hand, and the after-frame call copies its result out and returns false once it has finished. A
 * result that is still empty after the harness returns means the level did not end in time.
 * Playing many levels repeats the single-level run, with a shared data folder carrying the
 * settings from one level to the next.
 */
#include "app/bot.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/autoplayer.h"
#include "app/shot.h"
#include "engine/core/engine.h"
#include "game/progression/progress_keys.h"
#include "game/weapon/golden_effect_controller.h"

namespace bv {
namespace {

// Long enough for the slowest level with time to spare; a run that gets here is reported.
constexpr std::int64_t kMaxFrames = 60 * 60 * 10;
// The golden bullet is pictured well into its flight: its camera has let it go and watches it
// fly on toward the board.
constexpr float kGoldenPicturedAt = 0.6f;
// Frames the start panel is on screen before the bot presses play.
constexpr int kStartPanelFrames = 30;

}  // namespace

// The frame limit is 60 * 60 * 10 = 36000, and in-memory settings are on, which run_bot_all takes
// as a reason to make its own store.
BotOptions default_bot_options(int level) {
    BotOptions o;
    o.run.scene = "1";
    o.run.level = level;
    o.run.memory_settings = true;
    o.run.frames = kMaxFrames;
    return o;
}

// The renderer is opened before the harness starts, so a machine that cannot render returns 3
// before any level is played. level_result is written only for a level that ended; otherwise the
// caller's object keeps the values it came with.
int run_bot(const BotOptions& options, std::FILE* out, BotLevelResult* level_result) {
    const bool pictures = !options.shots_dir.empty() || !options.scope_file.empty();
    std::unique_ptr<OffscreenShooter> shooter;
    if (pictures) {
        std::string error;
        shooter = OffscreenShooter::open(&error);
        if (!shooter) {
            std::fprintf(stderr, "brenvale: cannot render: no OpenGL context: %s\n", error.c_str());
            return 3;
        }
        if (!options.shots_dir.empty()) std::filesystem::create_directories(options.shots_dir);
    }
    // The early return also guards the shooter, which is null when no pictures were asked for. A
    // scope file alone opens the shooter but leaves this lambda idle.
    auto picture = [&](Engine& engine, const char* name) {
        if (options.shots_dir.empty()) return;
        const std::string file = (std::filesystem::path(options.shots_dir) / name).string();
        shooter->write(engine, file);
        std::fprintf(out, "picture %s\n", file.c_str());
    };

    // Works on a copy, because options is const and the tutorial setting still has to be added.
    HarnessOptions run = options.run;
    // The bot plays as a player who has finished the tutorial.
    run.settings.insert(run.settings.begin(), SettingOverride{std::string(game::progress::tutorial), 1});

    std::unique_ptr<game::Autoplayer> bot;
    std::optional<game::Autoplayer::Result> result;
    bool scope_pictured = false;
    bool golden_pictured = false;
    HarnessHooks hooks;
    // This hook has to run before after_frame, which uses bot without a null test.
    hooks.before_frame = [&](Engine& engine) {
        if (!bot) {
            bot = std::make_unique<game::Autoplayer>(engine, options.skill, run.seed);
            bot->start_delay_frames = kStartPanelFrames;
            if (options.shot_lines)
                bot->on_shot = [&](const game::Autoplayer::Shot& s) {
                    std::fprintf(out, "shot %d: ring %d, score %d/%d, bullets %d left\n", s.number, s.ring, s.score,
                                 s.required, s.bullets_left);
                };
            bot->on_steady_aim = [&] {
                if (scope_pictured) return;
                scope_pictured = true;
                picture(engine, "scope.png");
                if (!options.scope_file.empty()) {
                    shooter->write(engine, options.scope_file);
                    std::fprintf(out, "picture %s\n", options.scope_file.c_str());
                }
            };
        }
        bot->before_frame();
    };
    hooks.after_frame = [&](Engine& engine) {
        bot->after_frame();
        // Frame 15 of 30: the panel is up, and the bot does not press play before frame 30.
        if (engine.frame_count() == kStartPanelFrames / 2) picture(engine, "start.png");
        // Testing shots_dir here spares a search through the scene's objects on each frame when no
        // golden picture would be written.
        if (!golden_pictured && !options.shots_dir.empty())
            for (game::golden_effect_controller* g : engine.find_objects_of_type<game::golden_effect_controller>())
                if (g->start_movement && g->speed_lerper >= kGoldenPicturedAt) {
                    golden_pictured = true;
                    picture(engine, "golden.png");
                    break;
                }
        if (!bot->finished()) return true;
        result = bot->result();
        picture(engine, "results.png");
        return false;
    };
    (void)run_harness(run, hooks);

    const int level = run.level.value_or(1);
    // level_result stays untouched on this path, so run_bot_all adds only zeros for such a level.
    if (!result) {
        std::fprintf(out, "lost level %d: it did not end within %lld frames\n", level,
                     static_cast<long long>(run.frames));
        return 1;
    }
    std::fprintf(out, "%s level %d: score %d/%d, coins %d, stars %d, %.1f s of game time\n",
                 result->won ? "won" : "lost", level, result->score, result->required, result->coins, result->stars,
                 result->game_time);
    if (level_result)
        *level_result = BotLevelResult{true,          result->won,   result->score,    result->required,
                                       result->coins, result->stars, result->game_time};
    return 0;
}

// A level that does not end sets the status to 1, but the loop goes on and the later levels are
// still played. Pictures are switched off, so run_bot does not open a renderer here.
int run_bot_all(const BotOptions& options, std::FILE* out, int last_level) {
    // The wall clock measures the bot, not the game: nothing in the levels reads it.
    const auto started = std::chrono::steady_clock::now();
    std::optional<std::filesystem::path> scratch;
    BotOptions o = options;
    o.shot_lines = false;
    o.shots_dir.clear();
    o.scope_file.clear();
    o.run.trace_file.clear();
    // A folder from the caller is used only when memory_settings is off as well. In-memory
    // settings would be gone after each run_bot call, so they are replaced by a folder on disk.
    if (!o.run.data_dir || o.run.memory_settings) {
        // One store for the whole run, so coins and stars add up from level to level.
        scratch = std::filesystem::temp_directory_path() /
                  ("brenvale-bot-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(*scratch);
        o.run.data_dir = *scratch;
        o.run.memory_settings = false;
    }
    int wins = 0, stars = 0, coins = 0, status = 0;
    double game_time = 0.0;
    for (int level = 1; level <= last_level; ++level) {
        o.run.level = level;
        BotLevelResult r;
        if (run_bot(o, out, &r) != 0) status = 1;
        wins += r.won ? 1 : 0;
        stars += r.stars;
        coins += r.coins;
        game_time += r.game_time;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string which = last_level == kBotLevelCount ? "all " + std::to_string(last_level)
                                                           : "levels 1 to " + std::to_string(last_level);
    // Stars are counted out of four per level, so 90 levels give a total of 360.
    std::fprintf(out,
                 "%s levels, skill %.2f, seed %llu: won %d, stars %d of %d, coins %d, %.0f s of game time, "
                 "%.1f s of wall time\n",
                 which.c_str(), static_cast<double>(options.skill), static_cast<unsigned long long>(options.run.seed),
                 wins, stars, 4 * last_level, coins, game_time, wall);
    if (scratch) {
        std::error_code ec;
        // The error_code form keeps a failed clean-up from throwing, so the status of the run is
        // still returned.
        std::filesystem::remove_all(*scratch, ec);
    }
    return status;
}

}  // namespace bv
