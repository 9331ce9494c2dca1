// The autoplayer's wall time per level as a multiple of the game time it plays: each iteration
// spawns `brenvale bot --level N` and reads the game time from its result line, so the figure
// holds the whole process (start, scene, frames, exit), as a player of `bot --all` waits for it.
// With a settings file (the `_store` cases, a fresh data folder each time) the level's saves and
// their waits for the disk are part of it; without one the bot keeps its settings in memory.
//   BV_BENCH_BINARY   the executable to time (default the one built beside this benchmark)
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

[[nodiscard]] std::string binary() {
    const char* v = std::getenv("BV_BENCH_BINARY");
    return v && *v ? std::string(v) : std::string(BV_BINARY_DIR "/brenvale");
}

// Runs the command line and returns the game seconds of its "... s of game time" line; negative
// when it failed or printed none.
[[nodiscard]] double game_seconds(const std::string& command) {
    std::FILE* out = ::popen(command.c_str(), "r");
    if (!out) return -1.0;
    double seconds = -1.0;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        const std::string text(line);
        const auto at = text.find(" s of game time");
        if (at == std::string::npos) continue;
        const auto from = text.rfind(", ", at);
        if (from != std::string::npos) seconds = std::atof(text.c_str() + from + 2);
    }
    const int status = ::pclose(out);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

void BM_BotLevel(benchmark::State& state, bool store) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bv_bench_bot_levels_" + std::to_string(getpid()));
    std::string command = binary() + " bot --level " + std::to_string(state.range(0));
    if (store) command += " --data-dir " + data.string();
    command += " 2>/dev/null";
    double game = 0.0, wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        const double seconds = game_seconds(command);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (seconds <= 0.0) {
            state.SkipWithError("the bot failed or printed no game time");
            break;
        }
        state.SetIterationTime(took);
        game += seconds;
        wall += took;
    }
    std::filesystem::remove_all(data);
    if (wall > 0.0) state.counters["x_real_time"] = game / wall;
}

void BM_BotLevelMemory(benchmark::State& state) { BM_BotLevel(state, false); }
void BM_BotLevelStore(benchmark::State& state) { BM_BotLevel(state, true); }

}  // namespace

BENCHMARK(BM_BotLevelMemory)->Arg(1)->Arg(11)->Arg(45)->Arg(85)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BotLevelStore)->Arg(1)->Arg(11)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
