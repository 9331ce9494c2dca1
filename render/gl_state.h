// The fixed-function state the renderer's passes differ in (program, blending, depth, culling,
// winding, the texture on unit 0), set through one place that issues only what changed. A
// software rasteriser compiles a fragment-shader variant for every combination of program,
// blending, depth and kind of sampled texture it draws with: the cache remembers the
// combinations drawn with, so that their number can be watched and kept small.
#pragma once

#include <cstdint>
#include <vector>

#include "render/gl.h"

namespace bv {

// Every blended draw uses one blend state: colours come premultiplied by their alpha, and an
// additive one says so with an alpha of 0 (src + dst * (1 - 0)).
enum class BlendMode : std::uint8_t { off, premultiplied };

struct DrawState {
    GLuint program = 0;
    BlendMode blend = BlendMode::off;
    bool depth_test = false;  // always "less or equal" when on
    bool depth_write = false;
    bool cull_back = false;
    bool front_clockwise = false;
    friend bool operator==(const DrawState&, const DrawState&) = default;
};

class GlStateCache {
public:
    // Forgets what the context holds: the next apply() and bind_texture() set everything. For the
    // start of a frame, since others (captures, the window) may use the context between frames.
    void reset();
    void apply(const DrawState& state);
    // What the last apply() set: the start of the next state, changed where a pass differs.
    [[nodiscard]] const DrawState& current() const { return current_; }
    // Depth writes on for a clear, whatever the rest of the state.
    void depth_writes_on();
    void bind_texture(GLuint texture);
    // After textures were deleted: the context unbinds a deleted name, and a new texture may be
    // given the same one.
    void forget_texture() { texture_known_ = false; }
    // A draw goes out with the current state and a texture of this kind (GpuTexture::kind()).
    void note_draw(std::uint32_t texture_kind);

    // GL state calls issued since the last reset().
    [[nodiscard]] int changes() const { return changes_; }
    // Distinct (state, texture kind) combinations drawn with since the cache was made.
    [[nodiscard]] int combinations() const { return static_cast<int>(seen_.size()); }

private:
    struct Combination {
        DrawState state;
        std::uint32_t texture_kind = 0;
        friend bool operator==(const Combination&, const Combination&) = default;
    };

    DrawState current_;
    GLuint texture_ = 0;
    bool known_ = false, texture_known_ = false;
    int changes_ = 0;
    std::vector<Combination> seen_;
};

}  // namespace bv
