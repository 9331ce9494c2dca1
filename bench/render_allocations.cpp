// Heap allocations of a rendered frame: level 1 at 1280 x 800 through Mesa offscreen, the
// autoplayer holding the scope up and steering, 600 steady aiming frames (BV_BENCH_FRAMES; the
// frame of a shot and those just after it left out, as in the headless count; the level played
// again whenever the autoplayer has finished it). Two counts per frame:
//   game_news  operator new: the game's own allocations (and the C++ library's on its behalf)
//   mallocs    every malloc, calloc and realloc of the process, the GL driver's among them, and
//              of those: gl_driver_mallocs, made inside the driver (a call of the driver's own
//              code on the stack: its rasteriser threads' and those of the game's GL calls), and
//              other_mallocs, the rest (FreeType's and HarfBuzz's for new glyphs, SDL's, ...)
// Its own program, since it replaces the global operator new and malloc with counting ones.
// BV_ALLOC_TRACE=1 prints where each counted operator new came from, BV_ALLOC_TRACE=malloc where
// each counted malloc did.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string_view>

#include "app/autoplayer.h"
#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/level/GameManager.h"
#include "game/weapon/Gun.h"
#include "game/weapon/MouseLook.h"
#include "render/gl_objects.h"
#include "render/renderer.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long> g_news{0}, g_mallocs{0}, g_driver_mallocs{0};
std::atomic<bool> g_counting{false};
thread_local bool g_in_trace = false;
bool g_trace = false, g_trace_malloc = false;

void print_stack(const char* line, std::size_t length) {
    g_in_trace = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    (void)!write(2, line, length);
    backtrace_symbols_fd(frames, n, 2);
    g_in_trace = false;
}

void note_new() {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    g_news.fetch_add(1, std::memory_order_relaxed);
    static const char kLine[] = "--- operator new in a counted frame:\n";
    if (g_trace && !g_in_trace) print_stack(kLine, sizeof kLine - 1);
}

// The address ranges of the GL driver's code (Mesa's DRI module and the libraries it brings).
struct CodeRange {
    std::uintptr_t begin, end;
};
CodeRange g_driver[8];
std::atomic<int> g_driver_count{0};

void find_driver_code() {
    int n = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            int& count = *static_cast<int*>(data);
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            const bool driver = name.find("/dri/") != std::string_view::npos ||
                                name.find("libLLVM") != std::string_view::npos ||
                                name.find("libglapi") != std::string_view::npos;
            if (!driver) return 0;
            for (int i = 0; i < info->dlpi_phnum && count < 8; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
                const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
                g_driver[count++] = {begin, begin + ph.p_memsz};
            }
            return 0;
        },
        &n);
    g_driver_count = n;
}

// Whether the driver's code is on this thread's stack.
bool from_driver() {
    g_in_trace = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    g_in_trace = false;
    const int ranges = g_driver_count.load(std::memory_order_relaxed);
    for (int i = 1; i < n; ++i) {
        const auto pc = reinterpret_cast<std::uintptr_t>(frames[i]);
        for (int k = 0; k < ranges; ++k)
            if (pc >= g_driver[k].begin && pc < g_driver[k].end) return true;
    }
    return false;
}

void note_malloc() {
    if (!g_counting.load(std::memory_order_relaxed) || g_in_trace) return;
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    if (from_driver()) g_driver_mallocs.fetch_add(1, std::memory_order_relaxed);
    static const char kLine[] = "--- malloc in a counted frame:\n";
    if (g_trace_malloc) print_stack(kLine, sizeof kLine - 1);
}

void* allocate(std::size_t n) {
    note_new();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* allocate_aligned(std::size_t n, std::align_val_t a) {
    note_new();
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Every thread's, counted only while a frame is measured (Mesa's rasteriser threads included).
extern "C" void* malloc(std::size_t n) {
    note_malloc();
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    note_malloc();
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t n) {
    note_malloc();
    return __libc_realloc(p, n);
}
extern "C" void free(void* p) { __libc_free(p); }

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_RenderedAimingFrameAllocations(benchmark::State& state) {
    std::string error;
    std::unique_ptr<bv::OffscreenGl> gl = bv::OffscreenGl::open(&error);
    if (!gl) {
        state.SkipWithError(("no OpenGL context: " + error).c_str());
        return;
    }
    bv::reset_process_statics();
    bv::EngineOptions engine_options;
    engine_options.screen_width = 1280;
    engine_options.screen_height = 800;
    bv::Engine e(engine_options);
    e.settings().set_int("tutorial", 1);
    GameManager::level_no = 1;
    gl->make_current();
    bv::OffscreenTarget target(1280, 800);
    target.bind();
    bv::Renderer renderer(e, bv::content_renderer_options(e));
    renderer.attach();
    find_driver_code();

    auto rifle = [&]() -> const Gun* {
        for (const Gun* g : e.find_objects_of_type<Gun>())
            if (g->Active) return g;
        return nullptr;
    };
    const char* frames_env = std::getenv("BV_BENCH_FRAMES");
    const int kFrames = frames_env ? std::max(1, std::atoi(frames_env)) : 600;
    long news = 0, mallocs = 0, driver_mallocs = 0;
    int counted = 0;
    for (auto _ : state) {
        // The level again whenever the autoplayer has played it to its end, until enough frames.
        for (int round = 0; round < 30 && counted < kFrames; ++round) {
            GameManager::level_no = 1;
            bv::SceneManager::of(e).load_scene_now("1");
            for (int i = 0; i < 120; ++i) e.step(kFrame);
            Autoplayer bot(e);
            const MouseLook* look =
                e.find_path("/Player") ? e.find_path("/Player")->get_component<MouseLook>() : nullptr;
            for (int k = 0; k < 60 * 60 && look && !look->zoom && !bot.finished(); ++k) {
                bot.before_frame();
                e.step(kFrame);
                bot.after_frame();
            }
            if (!look || !look->zoom) {
                state.SkipWithError("the scope never came up");
                break;
            }
            constexpr int kSettle = 10;
            int settled = 0;
            for (int k = 0; k < 60 * 240 && counted < kFrames && !bot.finished(); ++k) {
                const Gun* g = rifle();
                const int ammo = g ? g->AmmoIn : -1;
                const float fired = g ? g->timefire : 0.0f;
                const std::size_t objects = e.objects().size();
                const bool steady = settled >= kSettle;
                bot.before_frame();
                if (g_trace && steady) (void)!write(2, "--- frame\n", 10);
                g_news = 0;
                g_mallocs = 0;
                g_driver_mallocs = 0;
                g_counting = steady;
                e.step(kFrame);  // draws the frame
                glFinish();
                g_counting = false;
                const long made_news = g_news.load(), made_mallocs = g_mallocs.load(),
                           made_driver_mallocs = g_driver_mallocs.load();
                bot.after_frame();
                const Gun* now = rifle();
                const bool still = now && now == g && now->AmmoIn == ammo && now->timefire == fired &&
                                   now->gunState == Gun::kReady && look->zoom && e.objects().size() == objects;
                if (!still) {
                    if (g_trace && steady) (void)!write(2, "--- discard\n", 12);
                    settled = 0;
                    continue;
                }
                ++settled;
                if (!steady) continue;
                news += made_news;
                mallocs += made_mallocs;
                driver_mallocs += made_driver_mallocs;
                ++counted;
            }
        }
    }
    renderer.detach();
    state.counters["frames"] = counted;
    state.counters["game_news_per_frame"] = counted ? static_cast<double>(news) / counted : 0.0;
    state.counters["mallocs_per_frame"] = counted ? static_cast<double>(mallocs) / counted : 0.0;
    state.counters["gl_driver_mallocs_per_frame"] = counted ? static_cast<double>(driver_mallocs) / counted : 0.0;
    state.counters["other_mallocs_per_frame"] = counted ? static_cast<double>(mallocs - driver_mallocs) / counted : 0.0;
    state.SetLabel("level 1 aiming on " + bv::Renderer::gl_renderer_name());
    bv::reset_process_statics();
}
BENCHMARK(BM_RenderedAimingFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game

int main(int argc, char** argv) {
    const char* trace = std::getenv("BV_ALLOC_TRACE");
    g_trace_malloc = trace && std::string_view(trace) == "malloc";
    g_trace = trace && !g_trace_malloc;
    bv::set_log_echo(false);
    bv::register_all_types();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
