// Time from process start to the first frame on screen, and peak resident memory while playing:
// the real `brenvale play` as a child process on SDL's offscreen driver (Mesa, no display),
// timed from the spawn to its "first frame" line, its memory from wait4's resource usage.
//   BV_BENCH_SCENE    scene name (default render_basic)
//   BV_BENCH_CONTENT  extra content root (default tests/content; "none" for the game's only)
//   BV_BENCH_LEVEL    level number
//   BV_BENCH_FRAMES   frames played per run (default 300)
//   BV_BENCH_BINARY   the brenvale to start (default the one built beside this benchmark)
//   BV_BENCH_SIZE     the window's size in pixels, the game's and the bare context's (default
//                     1280x800; left to itself the game fits its window to the display)
// BM_BareContextPeak is the floor the game's memory stands on: this program again, opening
// nothing but an SDL window with the game's OpenGL context and drawing one triangle into it for
// as many frames; the game's share is the play peak less that one (game_share_mb, reported
// beside the floor when the play benchmarks ran before it).
// "cold" is a first launch: every run gets an empty data folder and an empty Mesa shader cache,
// so neither the game's program cache nor the driver's own has anything. "warm" plays once
// untimed, then times runs that find both caches filled. Mesa makes only the last folder of its
// cache path, so the scratch folder is made before every run; a warm run whose cache holds
// nothing is an error rather than a figure.
// first_frame_cpu_ms is the CPU time (every thread, user and system) the child had used when
// its first frame was shown, read from /proc as its "first frame" line arrives.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backend/sdl/gl_attributes.h"
#include "render/gl.h"
#include "render/gl_objects.h"

extern char** environ;

namespace {

// The play peaks of this run, for the floors to report the game's share against.
double g_play_peak_mb[2] = {0.0, 0.0};  // cold, warm

[[nodiscard]] std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// User and system CPU seconds of a running process, all its threads; negative when unreadable.
[[nodiscard]] double process_cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1.0;
    // The command name is in parentheses and may hold spaces: the fields after it are counted
    // from its closing one (utime and stime are the 14th and 15th fields of the line).
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) rest >> field;
    double utime = 0.0, stime = 0.0;
    if (!(rest >> utime >> stime)) return -1.0;
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

[[nodiscard]] std::uintmax_t folder_bytes(const std::filesystem::path& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    return total;
}

void BM_StartToFirstFrame(benchmark::State& state, bool cold) {
    const std::string exe = env_or("BV_BENCH_BINARY", BV_BINARY_DIR "/brenvale");
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("bv_bench_startup_" + std::to_string(getpid()));
    const std::string data = (scratch / "data").string();
    const std::string shader_cache = (scratch / "mesa").string();
    std::filesystem::remove_all(scratch);
    std::vector<std::string> args{exe,
                                  "play",
                                  "--scene",
                                  env_or("BV_BENCH_SCENE", "render_basic"),
                                  "--frames",
                                  env_or("BV_BENCH_FRAMES", "300"),
                                  "--stats",
                                  "--data-dir",
                                  data,
                                  "--size",
                                  env_or("BV_BENCH_SIZE", "1280x800")};
    const std::string content = env_or("BV_BENCH_CONTENT", std::string(BV_SOURCE_DIR) + "/tests/content");
    if (content != "none") args.insert(args.end(), {"--content", content});
    if (const char* level = std::getenv("BV_BENCH_LEVEL")) args.insert(args.end(), {"--level", level});
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 22) != "MESA_SHADER_CACHE_DIR=") env.emplace_back(*e);
    env.emplace_back("SDL_VIDEODRIVER=offscreen");
    env.emplace_back("MESA_SHADER_CACHE_DIR=" + shader_cache);
    if (!std::getenv("ALSOFT_DRIVERS")) env.emplace_back("ALSOFT_DRIVERS=null");

    double peak_mb = 0.0, fps = 0.0, cpu_total = 0.0, mesa_cache_mb = 0.0;
    int cpu_runs = 0;
    bool warmed = cold;
    for (auto _ : state) {
        if (cold) std::filesystem::remove_all(scratch);
        std::error_code made;
        std::filesystem::create_directories(shader_cache, made);
        if (made) {
            state.SkipWithError(("cannot make " + shader_cache).c_str());
            return;
        }
        if (!cold && warmed && folder_bytes(shader_cache) == 0) {
            state.SkipWithError("the warm run finds Mesa's shader cache empty");
            return;
        }
        // The warm benchmark's first run only fills the caches.
        for (int runs = warmed ? 1 : 2; runs > 0; --runs) {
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
                if (first < 0.0 && text.find("first frame") != std::string::npos) {
                    first = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                    if (runs == 1)
                        if (const double cpu = process_cpu_seconds(pid); cpu >= 0.0) {
                            cpu_total += cpu;
                            ++cpu_runs;
                        }
                }
            }
            close(out[0]);
            int status = 0;
            rusage usage{};
            wait4(pid, &status, 0, &usage);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || first < 0.0) {
                state.SkipWithError(("brenvale play failed: " + text).c_str());
                return;
            }
            if (runs > 1) continue;
            state.SetIterationTime(first);
            mesa_cache_mb = static_cast<double>(folder_bytes(shader_cache)) / (1024.0 * 1024.0);
            peak_mb = std::max(peak_mb, static_cast<double>(usage.ru_maxrss) / 1024.0);
            if (std::size_t at = text.find(" per second"); at != std::string::npos) {
                std::size_t open = text.rfind('(', at);
                if (open != std::string::npos) fps = std::atof(text.c_str() + open + 1);
            }
        }
        warmed = true;
    }
    std::filesystem::remove_all(scratch);
    state.counters["peak_rss_mb"] = peak_mb;
    g_play_peak_mb[cold ? 0 : 1] = peak_mb;
    state.counters["play_fps"] = fps;
    state.counters["first_frame_cpu_ms"] = cpu_runs > 0 ? cpu_total / cpu_runs * 1e3 : -1.0;
    state.counters["mesa_cache_mb"] = mesa_cache_mb;
}
BENCHMARK_CAPTURE(BM_StartToFirstFrame, cold, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, warm, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The child of BM_BareContextPeak: the window and context exactly as the game asks for them
// (size, flags, attributes, swap interval), shown, and one small program drawing a triangle
// every frame before the swap, paced as the game's frames are, so the surfaces, the driver's
// per-context state and its shader compiler's first use are in the floor as they are in any
// game that draws at all.
[[nodiscard]] GLuint bare_program() {
    const char* vs_body =
        "const vec2 corners[3] = vec2[3](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(0.0, 0.5));\n"
        "void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }\n";
    const char* fs_body = "out vec4 colour;\nvoid main() { colour = vec4(1.0, 0.5, 0.25, 1.0); }\n";
    const auto stage = [](GLenum kind, const char* body) {
        const GLuint s = glCreateShader(kind);
        const char* parts[2] = {bv::kShaderHeader, body};
        glShaderSource(s, 2, parts, nullptr);
        glCompileShader(s);
        return s;
    };
    const GLuint program = glCreateProgram();
    const GLuint vs = stage(GL_VERTEX_SHADER, vs_body), fs = stage(GL_FRAGMENT_SHADER, fs_body);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

int bare_context(int frames, bool draw, std::string_view size) {
    const std::size_t x = size.find('x');
    const int width = std::atoi(std::string(size.substr(0, x)).c_str());
    const int height = x == std::string_view::npos ? 0 : std::atoi(std::string(size.substr(x + 1)).c_str());
    if (width <= 0 || height <= 0) return 2;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    bv::set_gl_attributes();
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    SDL_ShowWindow(window);
    const GLuint program = draw ? bare_program() : 0;
    if (draw && !program) return 1;
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glUseProgram(program);
    glEnable(GL_DEPTH_TEST);
    bv::FramePacer pacer;  // as the game's window keeps at most one frame queued
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (draw) glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window);
        pacer.frame_submitted();
    }
    glFinish();
    pacer.reset();
    glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// "drawn" is the floor of a cold launch (an empty Mesa shader cache every run) and "drawn_warm"
// of a warm one (the cache filled by an untimed run first); "cleared" only clears and swaps,
// which leaves out the driver's shader compiler and the rasteriser state that the first draw
// of any program sets up.
void BM_BareContextPeak(benchmark::State& state, bool draw, bool warm) {
    const std::string frames = env_or("BV_BENCH_FRAMES", "300");
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("bv_bench_bare_" + std::to_string(getpid()));
    std::vector<std::string> args{"/proc/self/exe", "--bare-context", frames, draw ? "draw" : "clear",
                                  env_or("BV_BENCH_SIZE", "1280x800")};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 22) != "MESA_SHADER_CACHE_DIR=") env.emplace_back(*e);
    env.emplace_back("SDL_VIDEODRIVER=offscreen");
    env.emplace_back("MESA_SHADER_CACHE_DIR=" + (scratch / "mesa").string());
    const auto run = [&](double* peak_mb) {
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
        *peak_mb = std::max(*peak_mb, static_cast<double>(usage.ru_maxrss) / 1024.0);
        return true;
    };
    std::filesystem::remove_all(scratch);
    double peak_mb = 0.0, filling = 0.0;
    bool filled = false;
    for (auto _ : state) {
        if (!warm) std::filesystem::remove_all(scratch);
        std::error_code made;
        std::filesystem::create_directories(scratch / "mesa", made);
        if (warm && !filled) {
            filled = run(&filling);
            if (!filled || folder_bytes(scratch / "mesa") == 0) {
                state.SkipWithError("the bare context fills no shader cache");
                return;
            }
        }
        if (!run(&peak_mb)) {
            state.SkipWithError("no bare SDL + OpenGL context");
            return;
        }
    }
    std::filesystem::remove_all(scratch);
    state.counters["peak_rss_mb"] = peak_mb;
    // The game's share: the play peak of the same kind of launch in this run less this floor.
    if (const double play = g_play_peak_mb[warm ? 1 : 0]; draw && play > 0.0)
        state.counters["game_share_mb"] = play - peak_mb;
}
BENCHMARK_CAPTURE(BM_BareContextPeak, drawn, true, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BareContextPeak, drawn_warm, true, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BareContextPeak, cleared, false, false)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--bare-context")
        return bare_context(std::atoi(argv[2]), std::string_view(argv[3]) == "draw", argv[4]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
