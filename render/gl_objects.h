// Small owners of OpenGL objects (programs, meshes, textures, offscreen framebuffers) and frame
// read-back. All of them need the context they were made in to be current.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/gl.h"
#include "render/mesh_builder.h"
#include "render/png_io.h"
#include "render/program_cache.h"

namespace bv {

// The context cannot do what rendering needs (a shader does not build, a framebuffer is
// incomplete); the message says which.
class RenderError : public std::runtime_error {
public:
    explicit RenderError(const std::string& what) : std::runtime_error(what) {}
};

class ShaderProgram {
public:
    // Sources without a #version line: the flavour's header goes in front. Throws RenderError
    // with the compiler's log. With a cache, the driver's binary from an earlier run is used when
    // it was made for this driver and these sources, and one is kept for the next run otherwise.
    ShaderProgram(const std::string& name, const char* vertex, const char* fragment,
                  const ProgramCache* cache = nullptr);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const { glUseProgram(id_); }
    [[nodiscard]] GLuint id() const { return id_; }
    [[nodiscard]] GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    // Whether it came from the cache rather than from its sources.
    [[nodiscard]] bool from_cache() const { return from_cache_; }

private:
    void build(const std::string& name, const char* vertex, const char* fragment, bool retrievable);

    GLuint id_ = 0;
    bool from_cache_ = false;
};

class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void draw() const;
    [[nodiscard]] bool double_sided() const { return double_sided_; }

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLsizei count_ = 0;
    bool double_sided_ = false;
};

class GpuTexture {
public:
    GpuTexture(const RgbaImage& image, bool repeat);
    // A one-channel texture (glyph coverage).
    GpuTexture(int width, int height, const std::uint8_t* coverage);
    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    void bind(int unit = 0) const;
    void update_coverage(const std::uint8_t* coverage);
    [[nodiscard]] bool has_alpha() const { return has_alpha_; }
    [[nodiscard]] GLuint id() const { return id_; }
    // What a software rasteriser specialises its sampling code on: the format, whether there
    // are smaller levels, whether each side is a power of two, and the wrap mode. Textures of
    // one kind share the compiled variants of a program.
    [[nodiscard]] std::uint32_t kind() const { return kind_; }
    [[nodiscard]] int width() const { return width_; }

private:
    GLuint id_ = 0;
    std::uint32_t kind_ = 0;
    int width_ = 0, height_ = 0;
    bool has_alpha_ = false;
};

// A framebuffer of its own, for frames nobody sees (screenshots, tests, benchmarks).
class OffscreenTarget {
public:
    // Throws RenderError when the context cannot make one of that size.
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    void bind() const;
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_, height_;
};

// Keeps at most one frame queued behind the one being drawn. A software rasteriser behind a
// swap that does not wait (offscreen, no vsync) otherwise queues frames and the memory they
// hold without end.
class FramePacer {
public:
    FramePacer() = default;
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // After a frame's last command: waits for the frame before it, then marks this one.
    void frame_submitted();
    // Forgets the mark; before the context goes away.
    void reset();

private:
    GLsync previous_ = nullptr;
};

// The bound framebuffer's pixels from (0, 0), top row first as in a picture file, opaque.
[[nodiscard]] RgbaImage read_framebuffer(int width, int height);

}  // namespace bv
