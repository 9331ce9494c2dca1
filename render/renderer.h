// Draws the engine's world with OpenGL: every enabled camera in depth order into its viewport
// (its clear, opaque meshes lit by one directional light and the ambient light, with fog, then
// the sky behind them, blended meshes far to near, particle billboards), then the UI of every
// root Canvas in sort order. The frame is the
// engine's screen size, the same one cameras and UI layout use, so touches and pixels agree.
// Needs a current context; attach() makes it step 8 of every engine frame.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "render/png_io.h"

namespace bv {

struct RendererOptions {
    // A texture's PNG by the name materials and sprites use; an empty path when there is none.
    std::function<std::filesystem::path(const std::string& name)> find_texture;
    // A font file by the name a Text gives; an empty path for the default font.
    std::function<std::filesystem::path(const std::string& name)> find_font;
    // Where linked shader programs are kept between runs; empty: built from source every time.
    std::filesystem::path program_cache;
};

struct FrameStats {
    int cameras = 0;
    int meshes = 0;
    int particles = 0;
    int ui_quads = 0;
    int texts = 0;
    int text_layouts = 0;  // labels laid out anew (the others reused their last layout)
    int draw_calls = 0;
    int state_changes = 0;       // GL state calls (program, blending, depth, culling, texture binds)
    int state_combinations = 0;  // distinct (state, texture kind) drawn with since the renderer was made
};

class Renderer final : public EngineSystem {
public:
    // Throws RenderError when the context cannot run the renderer's shaders.
    explicit Renderer(Engine& engine, RendererOptions options = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void attach();
    void detach();

    // Step 8: one frame into the bound framebuffer.
    void render() override { draw_frame(); }
    void draw_frame();
    // The bound framebuffer as a picture of the engine's screen size.
    [[nodiscard]] RgbaImage capture() const;

    [[nodiscard]] const FrameStats& last_frame() const { return stats_; }
    // How many of the shader programs came from the program cache.
    [[nodiscard]] int programs_from_cache() const;
    // What the context says it is ("llvmpipe (LLVM 15.0.6, 256 bits)").
    [[nodiscard]] static std::string gl_renderer_name();

private:
    struct Impl;
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    FrameStats stats_;
    bool attached_ = false;
};

}  // namespace bv
