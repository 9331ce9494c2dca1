// The shader program cache: its file format read back only for the key it was written for and
// only when whole, and the renderer through Mesa using, refusing and rewriting real cache files.
#include "render/program_cache.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "render/gl_objects.h"
#include "render/renderer.h"
#include "support/offscreen_gl_suite.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

[[nodiscard]] std::string key_for(std::string_view renderer, std::string_view game, std::string_view source) {
    const std::string_view sources[] = {"#version 330 core\n", source, "void main() {}"};
    return program_cache_key("Mesa", renderer, "4.5 Mesa 22.3.6", game, sources);
}

TEST(ProgramCache, FileReadsBackOnlyForItsOwnKeyAndOnlyWhole) {
    const std::string key = key_for("llvmpipe", "brenvale 1", "void main() { gl_Position = vec4(0.0); }");
    const ProgramBinary binary{0x8740u, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    const std::vector<std::uint8_t> file = encode_program_binary(key, binary);

    const std::optional<ProgramBinary> back = decode_program_binary(file, key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format, binary.format);
    EXPECT_EQ(back->data, binary.data);

    // Made for another driver, another game version or other sources: not ours to use.
    for (const std::string& other : {key_for("softpipe", "brenvale 1", "void main() { gl_Position = vec4(0.0); }"),
                                     key_for("llvmpipe", "brenvale 2", "void main() { gl_Position = vec4(0.0); }"),
                                     key_for("llvmpipe", "brenvale 1", "void main() { gl_Position = vec4(1.0); }")}) {
        EXPECT_NE(other, key);
        EXPECT_FALSE(decode_program_binary(file, other));
    }

    // Cut short anywhere, one bit changed anywhere, or something after it: refused.
    for (std::size_t n = 0; n < file.size(); ++n)
        EXPECT_FALSE(decode_program_binary(std::span(file).first(n), key)) << "cut to " << n;
    for (std::size_t i = 0; i < file.size(); ++i) {
        std::vector<std::uint8_t> damaged = file;
        damaged[i] ^= 0x10;
        EXPECT_FALSE(decode_program_binary(damaged, key)) << "byte " << i;
    }
    std::vector<std::uint8_t> longer = file;
    longer.push_back(0);
    EXPECT_FALSE(decode_program_binary(longer, key));
}

TEST(ProgramCache, AbsurdLengthsAreRefusedBeforeAnythingIsRead) {
    const std::string key = key_for("llvmpipe", "brenvale 1", "x");
    std::vector<std::uint8_t> file = encode_program_binary(key, ProgramBinary{1, {42}});
    // The binary's length field sits just before its single byte and the checksum.
    const std::size_t length_at = file.size() - 8 - 1 - 4;
    for (std::uint8_t b : {0xffu, 0x7fu}) {
        std::vector<std::uint8_t> huge = file;
        huge[length_at + 3] = b;
        EXPECT_FALSE(decode_program_binary(huge, key));
    }
    std::vector<std::uint8_t> empty_binary = encode_program_binary(key, ProgramBinary{1, {}});
    EXPECT_FALSE(decode_program_binary(empty_binary, key));
}

class ProgramCacheGl : public test::OffscreenGlSuite<> {
protected:
    void SetUp() override {
        test::OffscreenGlSuite<>::SetUp();
        if (HasFatalFailure()) return;
        EngineOptions o;
        o.screen_width = 320;
        o.screen_height = 200;
        engine_ = std::make_unique<Engine>(o);
        engine_->services().get<Content>().add_root(fs::path(BV_SOURCE_DIR) / "tests" / "content");
        SceneManager::of(*engine_).load_scene_now("render_basic");
        engine_->step(1.0 / 60.0);
        folder_ = fs::temp_directory_path() / ("bv_program_cache_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        driver_keeps_binaries_ = formats > 0;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // One frame by a renderer using the cache folder (or none); how many programs it took from
    // the cache, and the picture.
    std::pair<int, RgbaImage> frame(bool cached) {
        OffscreenTarget target(engine_->screen_width(), engine_->screen_height());
        target.bind();
        RendererOptions options = content_renderer_options(*engine_);
        if (cached) options.program_cache = folder_;
        Renderer renderer(*engine_, std::move(options));
        renderer.draw_frame();
        return {renderer.programs_from_cache(), renderer.capture()};
    }

    [[nodiscard]] int cache_files() const {
        if (!fs::is_directory(folder_)) return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    std::unique_ptr<Engine> engine_;
    fs::path folder_;
    bool driver_keeps_binaries_ = false;
};

TEST_F(ProgramCacheGl, SecondRendererTakesEveryProgramFromTheCacheAndDrawsTheSame) {
    const RgbaImage plain = frame(false).second;
    const auto [first_hits, first] = frame(true);
    EXPECT_EQ(first_hits, 0);
    if (!driver_keeps_binaries_) {
        // A driver that offers no binary format: nothing is written, everything built from source.
        EXPECT_EQ(cache_files(), 0);
        EXPECT_EQ(frame(true).first, 0);
        return;
    }
    EXPECT_EQ(cache_files(), 3);
    const auto [second_hits, second] = frame(true);
    EXPECT_EQ(second_hits, 3);
    EXPECT_EQ(first.pixels, plain.pixels);
    EXPECT_EQ(second.pixels, plain.pixels);
}

TEST_F(ProgramCacheGl, DamagedOrForeignFilesAreBuiltAnewAndRewritten) {
    if (!driver_keeps_binaries_) GTEST_SKIP() << "the driver offers no program binary format";
    const RgbaImage plain = frame(false).second;
    (void)frame(true);
    const ProgramCache cache(folder_);
    // The mesh program's file cut in half, the sky's replaced by one made for another driver,
    // the sprite's left alone.
    {
        const fs::path mesh = cache.file_of("mesh");
        fs::resize_file(mesh, fs::file_size(mesh) / 2);
        const std::vector<std::uint8_t> foreign =
            encode_program_binary(key_for("some other GPU", "brenvale 1", "x"), ProgramBinary{1, {1, 2, 3}});
        std::ofstream(cache.file_of("sky"), std::ios::binary)
            .write(reinterpret_cast<const char*>(foreign.data()), static_cast<std::streamsize>(foreign.size()));
    }
    const auto [hits, picture] = frame(true);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(picture.pixels, plain.pixels);
    // Both were written anew for this driver.
    EXPECT_EQ(frame(true).first, 3);
}

}  // namespace
}  // namespace bv
