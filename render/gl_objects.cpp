/*
 * Wraps OpenGL programs, meshes, textures and offscreen framebuffers in objects that create their
 * handles in the constructor and delete them in the destructor. A program comes from the cached
 * driver binary if that links, otherwise from source, after which its binary is stored. Textures
 * are uploaded with their mipmaps computed on the CPU, and the previous texture binding is put
 * back. Constructors that throw delete their handles first, because C++ runs no destructor for an
 * object whose constructor failed. FramePacer limits queued frames with a fence, and
 * read_framebuffer returns a finished picture.
 */
#include "render/gl_objects.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace bv {
namespace {

// Returns a shader the caller must delete. The header and the source are passed as two strings
// that OpenGL joins, which puts the #version line first, where GLSL requires it.
GLuint compile(GLenum kind, const std::string& name, const char* source) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {kShaderHeader, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Longer logs are cut to fit, with the terminating zero included.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw RenderError("shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                          " does not compile: " + log);
    }
    return s;
}

// The next mipmap level: each texel the mean of the (up to) four below it, as a box filter.
void half_size(const std::vector<std::uint8_t>& from, int w, int h, std::vector<std::uint8_t>& to) {
    // Halving rounds down but never below 1, so 5 x 3 becomes 2 x 1. The clamping in `at` matters
    // when a side is already 1: the second sample then falls on the same texel, which is counted
    // twice instead of reading past the edge.
    const int sw = std::max(1, w / 2), sh = std::max(1, h / 2);
    to.resize(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4);
    const auto at = [&](int x, int y) {
        return from.data() + (static_cast<std::size_t>(std::min(y, h - 1)) * static_cast<std::size_t>(w) +
                              static_cast<std::size_t>(std::min(x, w - 1))) *
                                 4;
    };
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const std::uint8_t* a = at(2 * x, 2 * y);
            const std::uint8_t* b = at(2 * x + 1, 2 * y);
            const std::uint8_t* c = at(2 * x, 2 * y + 1);
            const std::uint8_t* d = at(2 * x + 1, 2 * y + 1);
            std::uint8_t* out =
                to.data() +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x)) * 4;
            // The sum is done in int, so it cannot overflow a byte, and adding 2 rounds to
            // nearest: 1, 2, 2, 2 gives 9 / 4 = 2, where plain division would give 1.
            for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
}

// Keeps the texture bound on the active unit as it was: making or filling a texture must not
// change what the renderer's state cache believes is bound.
class KeepTextureBinding {
public:
    // Must be constructed before the new texture is bound, or it would record that one. It covers
    // only the unit active at the time.
    KeepTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_); }
    ~KeepTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound_)); }
    KeepTextureBinding(const KeepTextureBinding&) = delete;
    KeepTextureBinding& operator=(const KeepTextureBinding&) = delete;

private:
    GLint bound_ = 0;
};

// A power of two has a single bit set, so 8 & 7 is 0 while 6 & 5 is 4. Zero and negative sizes are
// ruled out first.
[[nodiscard]] bool power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Packs five yes/no answers into bits 0 to 4. A mipmapped, repeating colour picture of 256 x 100
// gives 2 + 4 + 16 = 22.
[[nodiscard]] std::uint32_t texture_kind(bool one_channel, bool mipmapped, int width, int height, bool repeat) {
    return std::uint32_t{one_channel} | std::uint32_t{mipmapped} << 1 | std::uint32_t{power_of_two(width)} << 2 |
           std::uint32_t{power_of_two(height)} << 3 | std::uint32_t{repeat} << 4;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& name, const char* vertex, const char* fragment,
                             const ProgramCache* cache) {
    GLint formats = 0;
    // A driver may report no binary formats at all; the count then stays at 0 and the program is
    // built without touching the cache.
    if (cache && cache->enabled()) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) {
        build(name, vertex, fragment, false);
        return;
    }
    const auto gl_string = [](GLenum what) {
        const auto* s = reinterpret_cast<const char*>(glGetString(what));
        return std::string_view(s ? s : "");
    };
    const std::string_view sources[] = {kShaderHeader, vertex, fragment};
    // The driver strings, the game version and all source text go into the key, the flavour's
    // header included, so a change in any of them is taken into account.
    const std::string key = program_cache_key(gl_string(GL_VENDOR), gl_string(GL_RENDERER), gl_string(GL_VERSION),
                                              kProgramCacheGameVersion, sources);
    if (std::optional<ProgramBinary> binary = cache->load(name, key)) {
        id_ = glCreateProgram();
        glProgramBinary(id_, binary->format, binary->data.data(), static_cast<GLsizei>(binary->data.size()));
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (ok) {
            from_cache_ = true;
            return;
        }
        // The driver refused it after all (an update that kept its version string): built anew
        // and written over below.
        glDeleteProgram(id_);
        id_ = 0;
    }
    build(name, vertex, fragment, true);
    GLint length = 0;
    glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
    // From here on the program is already usable; failing to get its binary only means that
    // nothing is stored.
    if (length <= 0) return;
    ProgramBinary binary;
    binary.data.resize(static_cast<std::size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(id_, length, &written, &format, binary.data.data());
    if (written <= 0) return;
    // The driver may write fewer bytes than it announced, so the unused tail is cut off before
    // storing.
    binary.data.resize(static_cast<std::size_t>(written));
    binary.format = format;
    cache->store(name, key, binary);
}

// Leaves a linked program in id_ or throws with id_ at 0 and no shader left behind.
void ShaderProgram::build(const std::string& name, const char* vertex, const char* fragment, bool retrievable) {
    GLuint vs = compile(GL_VERTEX_SHADER, name, vertex);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, name, fragment);
    } catch (...) {
        // The vertex shader already exists when the fragment shader fails, and nothing else would
        // delete it.
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    // The hint takes effect at the next link, so it has to come before glLinkProgram.
    if (retrievable) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here; OpenGL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        glDeleteProgram(id_);
        id_ = 0;
        throw RenderError("shader " + name + " does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(id_); }

GpuMesh::GpuMesh(const MeshData& data)
    : count_(static_cast<GLsizei>(data.indices.size())), double_sided_(data.double_sided) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // Bound first so that the attribute layout and the index buffer below are recorded in this
    // vertex array; draw() then needs to bind nothing else.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Locations 0, 1 and 2 carry position, normal and texture coordinates, and vertex shaders have
    // to use the same numbers.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Unbinding keeps a later index buffer binding from replacing the one recorded here.
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

// Leaves the vertex array bound. The index type must match the 32-bit indices uploaded by the
// constructor.
void GpuMesh::draw() const {
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

// The image must hold width x height x 4 bytes, as the row copy reads that many. The loop looks at
// every fourth byte, the alpha, and stops at the first that is not fully opaque.
GpuTexture::GpuTexture(const RgbaImage& image, bool repeat) : width_(image.width), height_(image.height) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255) {
            has_alpha_ = true;
            break;
        }
    const KeepTextureBinding keep;
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Picture files run top to bottom, texture rows bottom to top: row 0 of the file goes to
    // t = 1 by uploading the rows reversed.
    std::vector<std::uint8_t> flipped(image.pixels.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.pixels.data() + static_cast<std::size_t>(y) * row, row,
                    flipped.data() + static_cast<std::size_t>(image.height - 1 - y) * row);
    // The smaller levels are made here rather than by glGenerateMipmap: on a software
    // rasteriser that call builds and compiles a blit pipeline, the largest part of the first
    // frame's cost, for pictures of a few kilobytes.
    int w = image.width, h = image.height;
    std::vector<std::uint8_t> smaller;
    // `flipped` holds the current level and `smaller` receives the next before they swap. An 8 x 3
    // picture gives 8 x 3, 4 x 1, 2 x 1 and 1 x 1. The chain must reach 1 x 1, since a mipmap
    // filter on an incomplete chain makes the texture unusable.
    for (GLint level = 0;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        if (w == 1 && h == 1) break;
        const int sw = std::max(1, w / 2), sh = std::max(1, h / 2);
        half_size(flipped, w, h, smaller);
        flipped.swap(smaller);
        w = sw;
        h = sh;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // A 1 x 1 picture has no smaller level and so counts as not mipmapped.
    kind_ = texture_kind(false, image.width > 1 || image.height > 1, image.width, image.height, repeat);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GpuTexture::GpuTexture(int width, int height, const std::uint8_t* coverage) : width_(width), height_(height) {
    has_alpha_ = true;
    const KeepTextureBinding keep;
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows are packed without padding. With OpenGL's default alignment of 4, a row 5 pixels wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    kind_ = texture_kind(true, false, width, height, false);
    // Only level 0 exists, so the minifying filter must not be a mipmap one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GpuTexture::~GpuTexture() { glDeleteTextures(1, &id_); }

// The chosen unit stays active afterwards, so later texture calls act on it.
void GpuTexture::bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

// Replaces the whole picture in place, so the data must have the size given at construction. It
// suits only textures made by the one-channel constructor.
void GpuTexture::update_coverage(const std::uint8_t* coverage) {
    const KeepTextureBinding keep;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RED, GL_UNSIGNED_BYTE, coverage);
}

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    // Size checks come before any handle is created, so these throws have nothing to release.
    if (width <= 0 || height <= 0) throw RenderError("an offscreen frame needs a positive size");
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size);
    if (width > max_size || height > max_size)
        throw RenderError("an offscreen frame of " + std::to_string(width) + " x " + std::to_string(height) +
                          " is larger than this context allows (" + std::to_string(max_size) + ")");
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // The new framebuffer stays bound when construction succeeds; on failure the default one is
    // bound before the handles are deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
        throw RenderError("the offscreen framebuffer is incomplete (status " + std::to_string(status) + ")");
    }
}

OffscreenTarget::~OffscreenTarget() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

void OffscreenTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

// After an explicit reset() no fence is left, so destruction makes no OpenGL call and may follow
// the loss of the context.
FramePacer::~FramePacer() { reset(); }

void FramePacer::reset() {
    if (previous_) glDeleteSync(previous_);
    previous_ = nullptr;
}

// Submitting frame 3 waits for the fence of frame 2 and then sets one for frame 3; the first frame
// has nothing to wait for. The wait's result is not read, so a timeout simply lets the game go on.
void FramePacer::frame_submitted() {
    if (previous_) {
        // A second at most: a lost context must not hang the game.
        glClientWaitSync(previous_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(previous_);
    }
    previous_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// A size of zero or less returns an empty image without calling OpenGL.
RgbaImage read_framebuffer(int width, int height) {
    RgbaImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
    // Makes the rows arrive without padding, as the row copy below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    image.pixels.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // OpenGL's first row is the bottom one.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    image.pixels.data() + static_cast<std::size_t>(y) * row);
    // Blending can leave any alpha in the framebuffer, which would make the saved picture partly
    // transparent.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

}  // namespace bv
