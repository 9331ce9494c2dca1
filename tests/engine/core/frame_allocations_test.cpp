// A steady frame allocates nothing: level 1 loaded and settled, then frames idle and frames with
// the scope up while the autoplayer steers, headless and drawn through Mesa, every heap
// allocation of engine.step on the game's thread counted. Its own program, since it
// replaces the global operator new with a counting one. BV_ALLOC_TRACE=1 prints where each
// counted allocation came from.
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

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
#include "render/text_layout.h"

namespace {

std::atomic<long> g_allocations{0};
thread_local bool g_counting = false;
thread_local bool g_in_trace = false;
bool g_trace = false;

void note_allocation() {
    if (!g_counting) return;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_trace && !g_in_trace) {
        g_in_trace = true;
        void* frames[24];
        const int n = backtrace(frames, 24);
        static const char kLine[] = "--- allocation in a counted frame:\n";
        (void)!write(2, kLine, sizeof kLine - 1);
        backtrace_symbols_fd(frames, n, 2);
        g_in_trace = false;
    }
}

void* allocate(std::size_t n) {
    note_allocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* allocate_aligned(std::size_t n, std::align_val_t a) {
    note_allocation();
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}

}  // namespace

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Level1 {
    bv::Engine engine;

    Level1() {
        bv::reset_process_statics();
        bv::Engine::set_time_scale(1.0f);
        engine.settings().set_int("tutorial", 1);
        GameManager::level_no = 1;
        bv::SceneManager::of(engine).load_scene_now("1");
        for (int i = 0; i < 120; ++i) engine.step(kFrame);
    }
    ~Level1() {
        bv::reset_process_statics();
        bv::Engine::set_time_scale(1.0f);
    }

    // Heap allocations made by `frames` frames, `each` running before every frame.
    template <class Each>
    long count(int frames, Each each) {
        g_allocations = 0;
        for (int i = 0; i < frames; ++i) {
            each(i);
            g_counting = true;
            engine.step(kFrame);
            g_counting = false;
        }
        return g_allocations.load();
    }
};

TEST(FrameAllocations, SteadyHeadlessFrameOfLevelOneAllocatesNothing) {
    Level1 level;
    const int frames = 300;
    EXPECT_EQ(level.count(frames, [](int) {}), 0) << "over " << frames << " idle frames";
}

// Aiming frames of the level as it stands: the autoplayer raises the scope and steers onto a
// board; its own work is left out of the count, as is the frame of the shot, which makes the
// bullet. Frames count once the rifle has been ready with the scope up for a while: not the frame
// of a shot, nor those just after it, while the bullet, the hit and the score come and go.
struct AimingCount {
    int frames = 0;
    long allocations = 0;
};

AimingCount count_aiming_frames(bv::Engine& e, int wanted, int max_frames) {
    Autoplayer bot(e);
    const MouseLook* look = e.find_path("/Player") ? e.find_path("/Player")->get_component<MouseLook>() : nullptr;
    EXPECT_NE(look, nullptr);
    if (!look) return {};
    auto rifle = [&]() -> const Gun* {
        const std::vector<Gun*> guns = e.find_objects_of_type<Gun>();
        for (const Gun* g : guns)
            if (g->Active) return g;
        return nullptr;
    };
    for (int frame = 0; frame < 60 * 60 && !look->zoom && !bot.finished(); ++frame) {
        bot.before_frame();
        e.step(kFrame);
        bot.after_frame();
    }
    EXPECT_TRUE(look->zoom) << "the scope never came up";
    for (int i = 0; i < 10; ++i) {  // the scope's own first frames
        bot.before_frame();
        e.step(kFrame);
        bot.after_frame();
    }

    constexpr int kSettle = 10;
    AimingCount result;
    int settled = 0;
    for (int k = 0; k < max_frames && result.frames < wanted && !bot.finished(); ++k) {
        const Gun* g = rifle();
        const int ammo = g ? g->AmmoIn : -1;
        const std::size_t objects = e.objects().size();
        const bool steady = settled >= kSettle;
        bot.before_frame();
        if (g_trace && steady) (void)!write(2, "--- frame\n", 10);
        g_allocations = 0;
        g_counting = steady;
        e.step(kFrame);
        g_counting = false;
        const long made = g_allocations.load();
        bot.after_frame();
        const Gun* now = rifle();
        const bool still = now && now == g && now->AmmoIn == ammo && now->gunState == Gun::kReady && look->zoom &&
                           e.objects().size() == objects;
        if (!still) {
            if (g_trace && steady) (void)!write(2, "--- discard\n", 12);
            settled = 0;
            continue;
        }
        ++settled;
        if (!steady) continue;
        result.allocations += made;
        ++result.frames;
    }
    return result;
}

TEST(FrameAllocations, AimingFrameOfLevelOneAllocatesNothing) {
    Level1 level;
    const AimingCount aiming = count_aiming_frames(level.engine, 600, 60 * 120);
    EXPECT_GE(aiming.frames, 60) << "too few aiming frames to tell";
    EXPECT_EQ(aiming.allocations, 0) << "over " << aiming.frames << " aiming frames";
}

// The same frames drawn through Mesa: the game's allocations on this thread are counted, the
// driver's own threads left out. Over several seconds, so that the clock's seconds and the
// banner's next names and icons come in counted frames.
TEST(FrameAllocations, RenderedAimingFrameOfLevelOneAllocatesNothing) {
    std::string error;
    const std::unique_ptr<bv::OffscreenGl> gl = bv::OffscreenGl::open(&error);
    if (!gl) GTEST_SKIP() << "no OpenGL context: " << error;
    bv::reset_process_statics();
    bv::Engine::set_time_scale(1.0f);
    constexpr int kWidth = 480, kHeight = 300;
    bv::EngineOptions options;
    options.screen_width = kWidth;
    options.screen_height = kHeight;
    bv::Engine e(options);
    e.settings().set_int("tutorial", 1);
    GameManager::level_no = 1;
    gl->make_current();
    bv::OffscreenTarget target(kWidth, kHeight);
    target.bind();
    bv::Renderer renderer(e, bv::content_renderer_options(e));
    renderer.attach();
    // The level again whenever the autoplayer has played it to its end.
    AimingCount aiming;
    for (int round = 0; round < 12 && aiming.frames < 360; ++round) {
        GameManager::level_no = 1;
        bv::SceneManager::of(e).load_scene_now("1");
        for (int i = 0; i < 120; ++i) e.step(kFrame);
        const AimingCount more = count_aiming_frames(e, 360 - aiming.frames, 60 * 60);
        aiming.frames += more.frames;
        aiming.allocations += more.allocations;
    }
    renderer.detach();
    bv::reset_process_statics();
    EXPECT_GE(aiming.frames, 360) << "too few aiming frames to tell";
    EXPECT_EQ(aiming.allocations, 0) << "over " << aiming.frames << " rendered aiming frames";
}

// Text the renderer has set before (a label drawn again, a pop at a size it had) is laid out
// again into the label's own quads without touching the heap; only new text allocates.
TEST(FrameAllocations, TextLaidOutBeforeAllocatesNothing) {
    bv::TextLayout text;
    std::vector<bv::GlyphQuad> quads;
    const bv::ScreenRect rect{10.0f, 20.0f, 300.0f, 60.0f};
    const std::string label = "Great shot!";
    for (int px : {17, 30, 33}) text.layout_into(quads, label, {}, px, rect, bv::TextAlignment::middle_center);
    ASSERT_FALSE(quads.empty());
    g_allocations = 0;
    g_counting = true;
    for (int round = 0; round < 3; ++round)
        for (int px : {17, 30, 33}) text.layout_into(quads, label, {}, px, rect, bv::TextAlignment::middle_center);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_FALSE(quads.empty());
}

// Text never set before takes a shaped entry made at start: the clock's every second, a banner's
// next names and, past the cache's capacity, texts that take over the oldest entries all lay out
// without touching the heap. A text longer than an entry's room still comes out whole.
TEST(FrameAllocations, TextNeverSetBeforeAllocatesNothingWithinALabelsRoom) {
    bv::TextLayout text;
    std::vector<bv::GlyphQuad> quads;
    quads.reserve(64);
    const bv::ScreenRect rect{10.0f, 20.0f, 300.0f, 60.0f};
    const auto set = [&](const std::string& s, int px) {
        text.layout_into(quads, s, {}, px, rect, bv::TextAlignment::middle_center);
        return quads.size();
    };
    (void)set("Great shot!", 24);  // the size met once before, as a level's first frame does
    std::string label;
    label.reserve(48);
    struct Case {
        const char* what;
        int count;
        int px;
        const char* format;
    };
    const Case cases[] = {
        {"the clock's seconds", 600, 24, "%d:%02d"},
        {"banner names", 5, 24, "Range Rider %d of %d"},
        {"past the cache's capacity", 3000, 18, "line %d of %d words here"},
    };
    for (const Case& c : cases) {
        std::size_t empty = 0;
        g_allocations = 0;
        for (int i = 0; i < c.count; ++i) {
            char buffer[48];
            const int n = std::snprintf(buffer, sizeof buffer, c.format, i / 60, i % 60);
            label.assign(buffer, static_cast<std::size_t>(n));
            g_counting = true;
            if (set(label, c.px) == 0) ++empty;
            g_counting = false;
        }
        EXPECT_EQ(g_allocations.load(), 0) << c.what;
        EXPECT_EQ(empty, 0u) << c.what;
    }

    std::string long_text;
    for (int i = 0; i < 40; ++i) long_text += "steady the aim ";
    const bv::ScreenRect wide{0.0f, 0.0f, 4000.0f, 400.0f};
    bv::TextLayout fresh;
    const std::vector<bv::GlyphQuad> expected = fresh.layout(long_text, {}, 24, wide, bv::TextAlignment::upper_left);
    for (int round = 0; round < 2; ++round) {  // shaped anew, then from its grown entry
        const std::vector<bv::GlyphQuad> got = text.layout(long_text, {}, 24, wide, bv::TextAlignment::upper_left);
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_EQ(got.size(), 480u);  // spaces have no pixels
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].rect, expected[i].rect) << "glyph " << i;
            if (got[i].rect != expected[i].rect) break;
        }
    }
}

}  // namespace
}  // namespace game

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    g_trace = std::getenv("BV_ALLOC_TRACE") != nullptr;
    bv::set_log_echo(false);
    bv::register_all_types();
    return RUN_ALL_TESTS();
}
