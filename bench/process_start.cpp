// Process start of the real `brenvale`: each iteration spawns it and waits for its exit, so the
// time is the dynamic loader's work (the shared libraries it maps and relocates), the program's
// own start and, for `run --frames 1`, one headless frame of the harness scene on an empty data
// folder: the autoplayer's start, an upper bound of its time to its first frame.
// `bot` plays level 1 to the end for the whole of an autoplayer run; /bin/true is the floor of a
// process start on this machine.
//   BV_BENCH_BINARY   the executable to time (default the one built beside this benchmark)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

[[nodiscard]] std::string binary() {
    const char* v = std::getenv("BV_BENCH_BINARY");
    return v && *v ? std::string(v) : std::string(BV_BINARY_DIR "/brenvale");
}

// One spawn to its exit; false when it could not start or did not exit with 0.
[[nodiscard]] bool run_once(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `args` after the program; the program is brenvale unless `program` is given.
void time_spawns(benchmark::State& state, std::vector<std::string> args, const std::string& program = binary()) {
    args.insert(args.begin(), program);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bv_bench_process_start_" + std::to_string(getpid()));
    for (std::string& a : args)
        if (a == "DATA") a = data.string();
    if (!run_once(args)) {  // also warms the page cache, as a second start finds it
        state.SkipWithError(("could not run " + args[0]).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        if (!run_once(args)) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
    std::filesystem::remove_all(data);
}

void BM_BareProgram(benchmark::State& state) { time_spawns(state, {}, "/bin/true"); }
void BM_Help(benchmark::State& state) { time_spawns(state, {"--help"}); }
void BM_RunHarnessOneFrame(benchmark::State& state) {
    time_spawns(state, {"run", "--scene", "harness", "--frames", "1", "--data-dir", "DATA"});
}
void BM_BotLevel1(benchmark::State& state) { time_spawns(state, {"bot", "--level", "1"}); }

}  // namespace

BENCHMARK(BM_BareProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Help)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RunHarnessOneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BotLevel1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
