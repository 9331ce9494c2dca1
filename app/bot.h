// `brenvale bot`: the autoplayer on one level of the shipped content, headless, through the real
// input path. Prints a line per shot and the result last; can write the harness trace and
// pictures of the start panel, the aim through the scope, the golden bullet and the results.
// `--all` plays every level in order on one settings store, a line per level and a summary.
#pragma once

#include <cstdio>
#include <string>

#include "app/harness.h"

namespace bv {

struct BotOptions {
    HarnessOptions run;
    // Where to write start.png, scope.png, golden.png and results.png; none when empty.
    std::string shots_dir;
    // Just the zoomed scope, to this file (the demo of a machine without a display).
    std::string scope_file;
    // The player's skill, 0 to 1 (Autoplayer).
    float skill = 1.0f;
    // Print a line per shot.
    bool shot_lines = true;
};

// The end of one level as the bot saw it.
struct BotLevelResult {
    bool ended = false;  // within the frame limit
    bool won = false;
    int score = 0;
    int required = 0;
    int coins = 0;
    int stars = 0;
    double game_time = 0.0;
};

// The levels `brenvale bot --all` plays, in order.
inline constexpr int kBotLevelCount = 90;

// The run's options for level `level` of the level scene, with an in-memory settings store.
[[nodiscard]] BotOptions default_bot_options(int level);

// 0 when the level was played to its end (won or lost), 1 when it did not end in time,
// 3 when pictures were asked for and cannot be rendered. Throws HarnessError for a refused run.
int run_bot(const BotOptions& options, std::FILE* out, BotLevelResult* result = nullptr);

// Levels 1 to `last_level` in order on one settings store (the --data-dir one, else a fresh
// temporary one): a line per level, then the wins, stars, coins, game time and wall time.
// 0 when every level ended; 1 when one did not end in time.
int run_bot_all(const BotOptions& options, std::FILE* out, int last_level = kBotLevelCount);

}  // namespace bv
