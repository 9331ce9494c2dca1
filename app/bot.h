// `brenvale bot`: the autoplayer on one level of the shipped content, headless, through the real
// input path. Prints a line per shot and the result last; can write the harness trace and
// pictures of the start panel, the aim through the scope, the golden bullet and the results.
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
};

// The run's options for level `level` of the level scene, with an in-memory settings store.
[[nodiscard]] BotOptions default_bot_options(int level);

// 0 when the level was played to its end (won or lost), 1 when it did not end in time,
// 3 when pictures were asked for and cannot be rendered. Throws HarnessError for a refused run.
int run_bot(const BotOptions& options, std::FILE* out);

}  // namespace bv
