// Time from process start to the first frame on screen, and peak resident memory while playing:
// the real `brenvale play` as a child process on SDL's offscreen driver (Mesa, no display),
// timed from the spawn to its "first frame" line, its memory from wait4's resource usage.
//   BV_BENCH_SCENE    scene name (default render_basic)
//   BV_BENCH_CONTENT  extra content root (default tests/content; "none" for the game's only)
//   BV_BENCH_LEVEL    level number
//   BV_BENCH_FRAMES   frames played per run (default 300)
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

[[nodiscard]] std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::string exe = BV_BINARY_DIR "/brenvale";
    const std::string data =
        (std::filesystem::temp_directory_path() / ("bv_bench_startup_" + std::to_string(getpid()))).string();
    std::vector<std::string> args{exe,        "play",
                                  "--scene",  env_or("BV_BENCH_SCENE", "render_basic"),
                                  "--frames", env_or("BV_BENCH_FRAMES", "300"),
                                  "--stats",  "--data-dir",
                                  data};
    const std::string content = env_or("BV_BENCH_CONTENT", std::string(BV_SOURCE_DIR) + "/tests/content");
    if (content != "none") args.insert(args.end(), {"--content", content});
    if (const char* level = std::getenv("BV_BENCH_LEVEL")) args.insert(args.end(), {"--level", level});
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("SDL_VIDEODRIVER=offscreen");
    if (!std::getenv("ALSOFT_DRIVERS")) env.emplace_back("ALSOFT_DRIVERS=null");

    double peak_mb = 0.0, fps = 0.0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            state.SkipWithError(("cannot start " + exe).c_str());
            return;
        }
        std::string text;
        double first = -1.0;
        char buf[512];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
            text.append(buf, static_cast<std::size_t>(n));
            if (first < 0.0 && text.find("first frame") != std::string::npos)
                first = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        close(out[0]);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || first < 0.0) {
            state.SkipWithError(("brenvale play failed: " + text).c_str());
            return;
        }
        state.SetIterationTime(first);
        peak_mb = std::max(peak_mb, static_cast<double>(usage.ru_maxrss) / 1024.0);
        if (std::size_t at = text.find(" per second"); at != std::string::npos) {
            std::size_t open = text.rfind('(', at);
            if (open != std::string::npos) fps = std::atof(text.c_str() + open + 1);
        }
    }
    std::filesystem::remove_all(data);
    state.counters["peak_rss_mb"] = peak_mb;
    state.counters["play_fps"] = fps;
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
