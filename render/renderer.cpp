#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <numbers>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/world/scene/camera.h"
#include "engine/world/scene/light.h"
#include "engine/world/scene/mesh_renderer.h"
#include "engine/world/scene/particle_effect.h"
#include "engine/world/scene/render_settings.h"
#include "engine/world/scene/texture_preload.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/canvas.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/raw_image.h"
#include "engine/world/ui/slider.h"
#include "engine/world/ui/text.h"
#include "engine/world/ui/ui_rect.h"
#include "render/gl_objects.h"
#include "render/gl_state.h"
#include "render/text_layout.h"
#include "render/ui_geometry.h"

namespace bv {
namespace {

// The room a label's kept layout starts with: its text's bytes and its glyphs' quads.
constexpr std::size_t kLabelTextRoom = 48;
constexpr std::size_t kLabelQuadRoom = 32;

// ---------------------------------------------------------------------------------------------
// Shaders, in the GLSL both OpenGL 3.3 core and OpenGL ES 3.0 accept.

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_matrix * a_normal;
    v_uv = a_uv;
    gl_Position = u_view_proj * world;
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform float u_lit;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_camera;
uniform float u_fog_density;
uniform vec3 u_fog_color;
uniform float u_blend;
out vec4 o_color;
void main() {
    vec4 base = u_color * texture(u_texture, v_uv);
    vec3 rgb = base.rgb;
    if (u_lit > 0.5) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -u_light_dir), 0.0);
        rgb *= u_ambient + u_light_color * diffuse;
    }
    float d = u_fog_density * length(v_world - u_camera);
    rgb = mix(u_fog_color, rgb, exp(-d * d));
    // Blended: premultiplied by alpha, and an alpha of 0 when additive (see gl_state.h).
    o_color = u_blend > 0.5 ? vec4(rgb * base.a, u_blend > 1.5 ? 0.0 : base.a) : vec4(rgb, base.a);
}
)";

// The sky: one triangle over the viewport, coloured by the view direction. A sky texture is read
// as a panorama (longitude across, latitude up); without one a soft gradient with a band of
// light clouds stands in, so that turning the sky shows.
constexpr const char* kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverse_view_proj;
uniform vec4 u_tint;
uniform float u_exposure;
uniform float u_rotation;
uniform float u_textured;
uniform sampler2D u_texture;
out vec4 o_color;
const float PI = 3.14159265;
void main() {
    vec4 far_point = u_inverse_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far_point.xyz / far_point.w);
    float r = radians(u_rotation);
    float c = cos(r), s = sin(r);
    dir = vec3(c * dir.x - s * dir.z, dir.y, s * dir.x + c * dir.z);
    float longitude = atan(dir.x, dir.z);
    vec3 rgb;
    if (u_textured > 0.5) {
        vec2 uv = vec2(longitude / (2.0 * PI) + 0.5, asin(clamp(dir.y, -1.0, 1.0)) / PI + 0.5);
        rgb = texture(u_texture, uv).rgb;
    } else {
        vec3 horizon = vec3(0.80, 0.84, 0.88);
        vec3 zenith = vec3(0.32, 0.50, 0.78);
        vec3 ground = vec3(0.42, 0.40, 0.37);
        float h = dir.y;
        rgb = h >= 0.0 ? mix(horizon, zenith, pow(h, 0.55)) : mix(horizon, ground, pow(-h, 0.45));
        float band = smoothstep(0.02, 0.25, h) * (1.0 - smoothstep(0.25, 0.6, h));
        float clouds = 0.5 + 0.5 * sin(longitude * 5.0) * sin(longitude * 3.0 + 1.3);
        rgb = mix(rgb, vec3(0.95), band * clouds * 0.35);
    }
    o_color = vec4(rgb * u_tint.rgb * 2.0 * u_exposure, 1.0);
}
)";

// UI and billboards: positions through one matrix, a colour per vertex, and either a picture or
// glyph coverage (mode 1) from the texture; premultiplied, additive for the billboards.
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
out float v_mode;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mode = a_mode;
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

constexpr const char* kSpriteFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_mode;
uniform sampler2D u_texture;
uniform float u_additive;
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    vec4 c = v_mode > 0.5 ? vec4(v_color.rgb, v_color.a * t.r) : v_color * t;
    o_color = vec4(c.rgb * c.a, u_additive > 0.5 ? 0.0 : c.a);
}
)";

struct SpriteVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
    float mode;
};

[[nodiscard]] bool contains_word(const std::string& text, std::string_view word) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

[[nodiscard]] RgbaImage soft_dot(int size) {
    RgbaImage img;
    img.width = img.height = size;
    img.pixels.resize(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * a * 255.0f));
        }
    return img;
}

// One texel: a texture without smaller levels samples cheapest, and most meshes have no
// picture of their own.
[[nodiscard]] RgbaImage white_pixel() {
    RgbaImage img;
    img.width = img.height = 1;
    img.pixels = {255, 255, 255, 255};
    return img;
}

struct MeshDraw {
    const MeshRenderer* renderer = nullptr;
    Mat4 model{1.0f};
    Color color{1.0f};
    const GpuTexture* texture = nullptr;
    float distance = 0.0f;
    std::uint32_t order = 0;  // place among the camera's renderers, for ties
    bool blended = false;
    bool additive = false;
    bool lit = true;
};

// What one frame draws, gathered in one pass over the world.
struct FrameScene {
    std::vector<Camera*> cameras;
    std::vector<const MeshRenderer*> renderers;
    std::vector<const ParticleEffect*> particles;
    std::vector<Canvas*> canvases;
    const Light* light = nullptr;
};

// One camera's view of the world for the passes that draw it.
struct CameraView {
    const Camera* camera = nullptr;
    Vec3 eye{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Mat4 view_rotation{1.0f};
    Mat4 projection{1.0f};
    Mat4 view_proj{1.0f};
};

// The scene's lighting as the mesh shader takes it.
struct Lighting {
    Vec3 light_dir{0.0f, -1.0f, 0.0f};
    Vec3 light_color{0.0f};
    Vec3 ambient{0.0f};
    Vec3 fog_color{0.0f};
    float fog_density = 0.0f;
};

}  // namespace

struct Renderer::Impl {
    RendererOptions options;
    // The sprite program is built with the renderer (every screen has UI); the mesh and sky
    // programs when a frame first draws a mesh or a sky, so that a first launch into the menus
    // compiles one program, not three.
    std::unique_ptr<ShaderProgram> mesh_program, sky_program, sprite_program;
    GlStateCache state;
    std::array<std::unique_ptr<GpuMesh>, 7> meshes;
    std::unique_ptr<GpuTexture> white, dot, glyph_atlas;
    struct TextureEntry {
        std::unique_ptr<GpuTexture> texture;  // null: could not be loaded, drawn white
    };
    std::unordered_map<std::string, const GpuTexture*> textures_by_name;
    std::unordered_map<std::string, TextureEntry> textures_by_file;
    std::unordered_map<std::string, std::filesystem::path> fonts;
    // One screen's glyphs take a tenth of a 1024 x 1024 atlas: it starts at 512 x 512 and grows
    // to the larger one only when a session's texts fill it.
    TextLayout text{512, 1024};
    // The last layout of each label: kept while its text, font, size, rectangle and alignment
    // stay the same (a label's quads depend on nothing else but the glyph atlas).
    struct CachedText {
        std::string text;
        std::filesystem::path font;
        int pixel_size = 0;
        ScreenRect rect;
        TextAlignment alignment = TextAlignment::upper_left;
        std::uint64_t atlas_generation = 0;
        std::uint64_t used_in_frame = 0;
        std::vector<GlyphQuad> quads;
    };
    std::unordered_map<const Text*, CachedText> text_cache;
    std::uint64_t frame_number = 0;
    // Whether the depth (and stencil) buffer still holds only its clear value: a camera that
    // would clear nothing else then needs no clear of its own.
    bool depth_clean = false;
    GLuint sprite_vao = 0, sprite_vbo = 0, sky_vao = 0;
    std::vector<SpriteVertex> batch;
    // Kept from frame to frame so that a steady frame allocates nothing.
    FrameScene scene;
    std::vector<MeshDraw> draws;
    std::vector<UiVertex> ui_vertices;
    const GpuTexture* batch_texture = nullptr;
    FrameStats* stats = nullptr;

    // Uniform locations of the mesh program.
    GLint u_model, u_view_proj, u_normal_matrix, u_color, u_lit, u_light_dir, u_light_color, u_ambient, u_camera,
        u_fog_density, u_fog_color, u_mesh_texture, u_blend;
    GLint u_sky_inverse, u_sky_tint, u_sky_exposure, u_sky_rotation, u_sky_textured, u_sky_texture;
    GLint u_sprite_matrix, u_sprite_texture, u_sprite_additive;

    const ShaderProgram& mesh();
    const ShaderProgram& sky();

    const GpuTexture* texture_file(const std::filesystem::path& file) {
        if (file.empty()) return white.get();
        auto it = textures_by_file.find(file.native());  // a look-up allocates nothing
        if (it == textures_by_file.end()) {
            it = textures_by_file.try_emplace(file.native()).first;
            std::string error;
            if (std::optional<RgbaImage> img = read_png(file, &error))
                it->second.texture = std::make_unique<GpuTexture>(*img, true);
            else
                log_warning("renderer: " + error + "; drawn without its picture");
        }
        return it->second.texture ? it->second.texture.get() : white.get();
    }

    // A picture made at run time is uploaded on first use and dropped once nothing holds it.
    struct MemoryTexture {
        std::weak_ptr<const std::vector<std::uint8_t>> pixels;
        std::unique_ptr<GpuTexture> texture;
    };
    std::unordered_map<std::uint64_t, MemoryTexture> textures_in_memory;

    const GpuTexture* texture_of(const Texture& t) {
        if (!t.rgba) return texture_file(t.file);
        auto [it, inserted] = textures_in_memory.try_emplace(t.memory_id);
        if (inserted) {
            std::erase_if(textures_in_memory, [](const auto& e) { return e.second.pixels.expired(); });
            state.forget_texture();  // a name let go of may come back for the new texture
            it = textures_in_memory.try_emplace(t.memory_id).first;
            RgbaImage img;
            img.width = t.width;
            img.height = t.height;
            img.pixels = *t.rgba;
            it->second.pixels = t.rgba;
            it->second.texture = std::make_unique<GpuTexture>(img, false);
        }
        return it->second.texture.get();
    }

    // Textures are cached per file, so two names (or a sprite and a raw image) share one upload.
    const GpuTexture* texture_named(const std::string& name) {
        if (name.empty()) return white.get();
        auto [it, inserted] = textures_by_name.try_emplace(name, nullptr);
        if (inserted) {
            std::filesystem::path file = options.find_texture ? options.find_texture(name) : std::filesystem::path{};
            if (file.empty())
                log_warning("renderer: no picture for the texture \"" + name + "\"; drawn plain");
            else
                it->second = texture_file(file);
        }
        return it->second ? it->second : white.get();
    }

    const std::filesystem::path& font_file(const std::string& name) {
        auto [it, inserted] = fonts.try_emplace(name);
        if (inserted && !name.empty() && options.find_font) it->second = options.find_font(name);
        return it->second;
    }

    // ---- sprites (UI and billboards)

    // Sprites wait in one vertex list, a run per texture, and go to the driver with one upload
    // per pass: a software driver allocates on every buffer upload.
    struct SpriteRun {
        const GpuTexture* texture;
        GLint first;
        GLsizei count;
    };
    std::vector<SpriteRun> runs;
    std::size_t run_start = 0;

    void end_run() {
        if (batch.size() == run_start) return;
        runs.push_back({batch_texture ? batch_texture : white.get(), static_cast<GLint>(run_start),
                        static_cast<GLsizei>(batch.size() - run_start)});
        run_start = batch.size();
    }

    // Draws what waits, in order.
    void flush() {
        end_run();
        if (runs.empty()) return;
        glBindVertexArray(sprite_vao);
        glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(SpriteVertex)), batch.data(),
                     GL_STREAM_DRAW);
        for (const SpriteRun& r : runs) {
            state.bind_texture(r.texture->id());
            state.note_draw(r.texture->kind());
            glDrawArrays(GL_TRIANGLES, r.first, r.count);
            ++stats->draw_calls;
        }
        runs.clear();
        batch.clear();
        run_start = 0;
    }

    void use_texture(const GpuTexture* t) {
        if (t != batch_texture) {
            end_run();
            batch_texture = t;
        }
    }

    void add_ui(const std::vector<UiVertex>& vertices, const GpuTexture* t) {
        if (vertices.empty()) return;
        if (t == white.get()) {
            // Plain quads read the atlas's full-coverage block as glyphs do: they join the text's
            // runs, and the UI samples one kind of texture fewer.
            use_texture(glyph_atlas.get());
            const Vec2 solid = text.solid_uv();
            for (const UiVertex& v : vertices) batch.push_back({Vec3{v.position, 0.0f}, solid, v.color, 1.0f});
        } else {
            use_texture(t);
            for (const UiVertex& v : vertices) batch.push_back({Vec3{v.position, 0.0f}, v.uv, v.color, v.mode});
        }
        stats->ui_quads += static_cast<int>(vertices.size() / 6);
    }

    // ---- the passes of a frame (draw_frame says in which order)

    void clear_frame(int width, int height);
    // Viewport, scissor and the camera's own clear; false when its viewport is empty.
    bool begin_camera(const Camera& cam, const ScreenRect& visible);
    // Rectangles of the UI that nothing of the scene shows through: plain or unblended pictures,
    // whole, at full opacity.
    void gather_opaque_ui(const GameObject& o);
    std::vector<ScreenRect> opaque_ui;
    void sky_pass(const CameraView& view, const Material& sky);
    [[nodiscard]] const std::vector<MeshDraw>& mesh_draws(const CameraView& view,
                                                          const std::vector<const MeshRenderer*>& renderers);
    void begin_meshes(const CameraView& view, const Lighting& lighting);
    void mesh_pass(std::span<const MeshDraw> draws, const Lighting& lighting);
    void particle_pass(const CameraView& view, const std::vector<const ParticleEffect*>& particles);
    void ui_pass(const std::vector<Canvas*>& canvases, int width, int height);
    void draw_ui_object(const GameObject& o, std::vector<UiVertex>& vertices);
    [[nodiscard]] const std::vector<GlyphQuad>& text_quads(const Text& label, int pixel_size, const ScreenRect& rect);
};

const ShaderProgram& Renderer::Impl::mesh() {
    if (mesh_program) return *mesh_program;
    const ProgramCache cache(options.program_cache);
    mesh_program = std::make_unique<ShaderProgram>("mesh", kMeshVertex, kMeshFragment, &cache);
    const ShaderProgram& m = *mesh_program;
    Impl& r = *this;
    r.u_model = m.uniform("u_model");
    r.u_view_proj = m.uniform("u_view_proj");
    r.u_normal_matrix = m.uniform("u_normal_matrix");
    r.u_color = m.uniform("u_color");
    r.u_lit = m.uniform("u_lit");
    r.u_light_dir = m.uniform("u_light_dir");
    r.u_light_color = m.uniform("u_light_color");
    r.u_ambient = m.uniform("u_ambient");
    r.u_camera = m.uniform("u_camera");
    r.u_fog_density = m.uniform("u_fog_density");
    r.u_fog_color = m.uniform("u_fog_color");
    r.u_mesh_texture = m.uniform("u_texture");
    r.u_blend = m.uniform("u_blend");
    return m;
}

const ShaderProgram& Renderer::Impl::sky() {
    if (sky_program) return *sky_program;
    const ProgramCache cache(options.program_cache);
    sky_program = std::make_unique<ShaderProgram>("sky", kSkyVertex, kSkyFragment, &cache);
    const ShaderProgram& s = *sky_program;
    u_sky_inverse = s.uniform("u_inverse_view_proj");
    u_sky_tint = s.uniform("u_tint");
    u_sky_exposure = s.uniform("u_exposure");
    u_sky_rotation = s.uniform("u_rotation");
    u_sky_textured = s.uniform("u_textured");
    u_sky_texture = s.uniform("u_texture");
    return s;
}

Renderer::Renderer(Engine& engine, RendererOptions options) : engine_(engine), impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    r.options = std::move(options);
    const ProgramCache cache(r.options.program_cache);
    r.sprite_program = std::make_unique<ShaderProgram>("sprite", kSpriteVertex, kSpriteFragment, &cache);
    r.u_sprite_matrix = r.sprite_program->uniform("u_matrix");
    r.u_sprite_texture = r.sprite_program->uniform("u_texture");
    r.u_sprite_additive = r.sprite_program->uniform("u_additive");

    for (int i = 0; i < 7; ++i)
        r.meshes[static_cast<std::size_t>(i)] = std::make_unique<GpuMesh>(build_mesh(static_cast<MeshShape>(i)));
    r.white = std::make_unique<GpuTexture>(white_pixel(), false);
    // Repeating like the pictures: its rim is transparent, so the wrap changes nothing.
    r.dot = std::make_unique<GpuTexture>(soft_dot(64), true);
    r.glyph_atlas = std::make_unique<GpuTexture>(r.text.atlas_size(), r.text.atlas_size(), r.text.atlas().data());

    glGenVertexArrays(1, &r.sprite_vao);
    glGenBuffers(1, &r.sprite_vbo);
    glBindVertexArray(r.sprite_vao);
    glBindBuffer(GL_ARRAY_BUFFER, r.sprite_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, mode)));
    // A core context draws nothing without a vertex array bound, even with no attributes.
    glGenVertexArrays(1, &r.sky_vao);
    glBindVertexArray(0);
}

Renderer::~Renderer() {
    detach();
    glDeleteVertexArrays(1, &impl_->sprite_vao);
    glDeleteVertexArrays(1, &impl_->sky_vao);
    glDeleteBuffers(1, &impl_->sprite_vbo);
}

void Renderer::attach() {
    if (attached_) return;
    engine_.add_system(this);
    attached_ = true;
}

void Renderer::detach() {
    if (!attached_) return;
    engine_.remove_system(this);
    attached_ = false;
}

std::string Renderer::gl_renderer_name() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(name ? name : "?") + ", " + (version ? version : "?");
}

int Renderer::programs_from_cache() const {
    const Impl& r = *impl_;
    int n = 0;
    for (const auto* p : {&r.mesh_program, &r.sky_program, &r.sprite_program})
        if (*p && (*p)->from_cache()) ++n;
    return n;
}

RgbaImage Renderer::capture() const { return read_framebuffer(engine_.screen_width(), engine_.screen_height()); }

// ---------------------------------------------------------------------------------------------
// The frame, pass by pass: gather the world, then for every camera its clear, sky, opaque and
// transparent meshes and particle effects, then the UI over all of them.

namespace {

// Stable, in place, without the buffer std::stable_sort asks the heap for: for the few cameras
// and canvases of a frame.
template <class T, class Less>
void insertion_sort(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i) {
        T x = v[i];
        std::size_t j = i;
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = x;
    }
}

void gather_scene(const Engine& engine, FrameScene& scene) {
    scene.cameras.clear();
    scene.renderers.clear();
    scene.particles.clear();
    scene.canvases.clear();
    scene.light = nullptr;
    for (const auto& object : engine.objects()) {
        if (!object->active_in_hierarchy() || object->destroy_requested()) continue;
        for (const auto& c : object->components()) {
            if (!c->enabled()) continue;
            Component* comp = c.get();
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp))
                scene.renderers.push_back(mr);
            else if (auto* cam = dynamic_cast<Camera*>(comp))
                scene.cameras.push_back(cam);
            else if (auto* pe = dynamic_cast<ParticleEffect*>(comp)) {
                if (pe->is_playing()) scene.particles.push_back(pe);
            } else if (auto* cv = dynamic_cast<Canvas*>(comp)) {
                if (cv->is_root()) scene.canvases.push_back(cv);
            } else if (auto* l = dynamic_cast<Light*>(comp)) {
                if (!scene.light) scene.light = l;
            }
        }
    }
    insertion_sort(scene.cameras, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    insertion_sort(scene.canvases, [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
}

[[nodiscard]] Lighting scene_lighting(const FrameScene& scene, const RenderSettings& settings) {
    Lighting l;
    if (scene.light) {
        l.light_dir = scene.light->direction();
        l.light_color = Vec3(scene.light->color) * scene.light->intensity;
    }
    l.ambient = Vec3(settings.ambient_light);
    l.fog_color = Vec3(settings.fog_color);
    l.fog_density = settings.fog ? std::max(0.0f, settings.fog_density) : 0.0f;
    return l;
}

[[nodiscard]] CameraView camera_view(const Camera& cam) {
    CameraView v;
    v.camera = &cam;
    v.eye = cam.transform().position();
    v.rotation = glm::normalize(cam.transform().rotation());
    v.view_rotation = glm::mat4_cast(glm::conjugate(v.rotation));
    const Mat4 view = v.view_rotation * glm::translate(Mat4(1.0f), -v.eye);
    const float near_clip = std::max(cam.near_clip, 0.001f);
    const float far_clip = std::max(cam.far_clip, near_clip * 1.01f);
    const float fov = std::clamp(cam.field_of_view, 0.01f, 179.0f) * kDeg2Rad;
    v.projection = glm::perspectiveLH_NO(fov, cam.aspect(), near_clip, far_clip);
    v.view_proj = v.projection * view;
    return v;
}

}  // namespace

// Depth and stencil are cleared together: a packed depth-stencil buffer clears as one fill, where
// depth alone has to keep every stencil byte (a slow per-pixel loop on software GL).
constexpr GLbitfield kDepthStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

void Renderer::Impl::clear_frame(int width, int height) {
    state.reset();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | kDepthStencil);
    depth_clean = true;
}

bool Renderer::Impl::begin_camera(const Camera& cam, const ScreenRect& visible) {
    const ScreenRect px = cam.pixel_rect();
    const int x0 = static_cast<int>(std::lround(px.x)), y0 = static_cast<int>(std::lround(px.y));
    const int x1 = static_cast<int>(std::lround(px.x + px.width)), y1 = static_cast<int>(std::lround(px.y + px.height));
    if (x1 - x0 < 1 || y1 - y0 < 1) return false;
    // The scene is kept to what the UI's opaque bars leave to be seen (the same picture, less
    // shading on a software rasteriser); a camera they hide entirely draws nothing.
    const int sx0 = std::max(x0, static_cast<int>(visible.x));
    const int sy0 = std::max(y0, static_cast<int>(visible.y));
    const int sx1 = std::min(x1, static_cast<int>(visible.x + visible.width));
    const int sy1 = std::min(y1, static_cast<int>(visible.y + visible.height));
    if (sx1 - sx0 < 1 || sy1 - sy0 < 1) return false;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(sx0, sy0, sx1 - sx0, sy1 - sy0);
    glEnable(GL_SCISSOR_TEST);
    state.depth_writes_on();  // clears obey the depth mask
    switch (cam.clear_flags) {
        case CameraClear::skybox:
        case CameraClear::depth_only:
            if (!depth_clean) glClear(kDepthStencil);
            break;
        case CameraClear::solid_color:
            glClearColor(cam.background_color.r, cam.background_color.g, cam.background_color.b, 1.0f);
            glClear(depth_clean ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | kDepthStencil);
            break;
        case CameraClear::nothing: break;
    }
    return true;
}

// ---- sky

// Drawn after the opaque meshes at the far plane, so the depth test leaves its (costly) colour
// to the pixels that nothing covers.
void Renderer::Impl::sky_pass(const CameraView& view, const Material& sky) {
    DrawState s = state.current();
    s.program = this->sky().id();
    s.blend = BlendMode::off;
    s.depth_test = true;
    s.depth_write = false;
    s.cull_back = false;
    state.apply(s);
    const Mat4 inverse = glm::inverse(view.projection * view.view_rotation);
    glUniformMatrix4fv(u_sky_inverse, 1, GL_FALSE, glm::value_ptr(inverse));
    const Color tint = sky.color("_Tint", Color{0.5f, 0.5f, 0.5f, 0.5f}) * sky.main_color;
    glUniform4fv(u_sky_tint, 1, glm::value_ptr(tint));
    glUniform1f(u_sky_exposure, sky.get_float("_Exposure", 1.0f));
    glUniform1f(u_sky_rotation, sky.get_float("_Rotation", 0.0f));
    const GpuTexture* t = sky.main_texture.empty() ? white.get() : texture_named(sky.main_texture);
    glUniform1f(u_sky_textured, t != white.get() ? 1.0f : 0.0f);
    glUniform1i(u_sky_texture, 0);
    state.bind_texture(t->id());
    state.note_draw(t->kind());
    glBindVertexArray(sky_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->draw_calls;
}

// ---- meshes

// The camera's meshes: opaque ones first, then blended ones far to near.
const std::vector<MeshDraw>& Renderer::Impl::mesh_draws(const CameraView& view,
                                                        const std::vector<const MeshRenderer*>& renderers) {
    draws.clear();
    for (const MeshRenderer* mr : renderers) {
        if (!view.camera->renders_layer(mr->game_object().layer())) continue;
        const Material& shared = mr->shared_material();
        MeshDraw d;
        d.renderer = mr;
        d.model = mr->transform().local_to_world();
        d.color = mr->color();
        const bool tinted =
            mr->overrides.colors.contains(MeshRenderer::kTintColor) || shared.has_color(MeshRenderer::kTintColor);
        if (tinted) d.color *= mr->material_color(MeshRenderer::kTintColor);
        d.additive = contains_word(shared.shader, "additive");
        d.lit = !d.additive && !contains_word(shared.shader, "unlit") && !contains_word(shared.shader, "particle");
        d.texture = texture_named(mr->texture());
        d.blended = tinted || d.additive || d.color.a < 0.999f || d.texture->has_alpha();
        if (d.blended) d.distance = glm::length(Vec3(d.model[3]) - view.eye);
        if (!std::isfinite(d.distance)) d.distance = 0.0f;  // the sort below needs an order
        d.order = static_cast<std::uint32_t>(draws.size());
        draws.push_back(d);
    }
    // Opaque in their order, then blended far to near; ties keep their order.
    std::sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) {
        if (a.blended != b.blended) return !a.blended;
        if (a.blended && a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
    return draws;
}

void Renderer::Impl::begin_meshes(const CameraView& view, const Lighting& lighting) {
    DrawState s = state.current();
    s.program = mesh().id();
    state.apply(s);
    glUniformMatrix4fv(u_view_proj, 1, GL_FALSE, glm::value_ptr(view.view_proj));
    glUniform3fv(u_light_dir, 1, glm::value_ptr(lighting.light_dir));
    glUniform3fv(u_light_color, 1, glm::value_ptr(lighting.light_color));
    glUniform3fv(u_ambient, 1, glm::value_ptr(lighting.ambient));
    glUniform3fv(u_camera, 1, glm::value_ptr(view.eye));
    glUniform1f(u_fog_density, lighting.fog_density);
    glUniform1i(u_mesh_texture, 0);
}

void Renderer::Impl::mesh_pass(std::span<const MeshDraw> draws, const Lighting& lighting) {
    for (const MeshDraw& d : draws) {
        const MeshRenderer& mr = *d.renderer;
        const GpuMesh& mesh = *meshes[static_cast<std::size_t>(mr.mesh)];
        DrawState s = state.current();
        // Alpha-blended and additive meshes share the one blend state (the shader tells them
        // apart), so neither adds a variant of the program.
        s.blend = d.blended ? BlendMode::premultiplied : BlendMode::off;
        s.depth_test = true;
        s.depth_write = !d.blended;
        // A mirrored transform turns the winding inside out.
        const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
        // Left-handed world, OpenGL's right-handed window: outward triangles come out clockwise.
        // Set for flat shapes too, whose lighting turns the normal towards the viewer.
        s.front_clockwise = !mirrored;
        s.cull_back = !mesh.double_sided();
        state.apply(s);
        const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(u_model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(u_normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
        glUniform4fv(u_color, 1, glm::value_ptr(d.color));
        glUniform1f(u_lit, d.lit ? 1.0f : 0.0f);
        glUniform1f(u_blend, !d.blended ? 0.0f : d.additive ? 2.0f : 1.0f);
        const Vec3 fog_color = d.additive ? Vec3{0.0f} : lighting.fog_color;
        glUniform3fv(u_fog_color, 1, glm::value_ptr(fog_color));
        state.bind_texture(d.texture->id());
        state.note_draw(d.texture->kind());
        mesh.draw();
        ++stats->meshes;
        ++stats->draw_calls;
        depth_clean = false;
    }
}

// ---- particle effects: a burst of soft billboards facing the camera, fading over their time

void Renderer::Impl::particle_pass(const CameraView& view, const std::vector<const ParticleEffect*>& particles) {
    if (particles.empty()) return;
    DrawState s = state.current();
    s.program = sprite_program->id();
    s.blend = BlendMode::premultiplied;
    s.depth_test = true;
    s.depth_write = false;
    s.cull_back = false;
    state.apply(s);
    glUniformMatrix4fv(u_sprite_matrix, 1, GL_FALSE, glm::value_ptr(view.view_proj));
    glUniform1i(u_sprite_texture, 0);
    glUniform1f(u_sprite_additive, 1.0f);
    const Vec3 right = view.rotation * kRight;
    const Vec3 up = view.rotation * kUp;
    batch_texture = nullptr;
    for (const ParticleEffect* pe : particles) {
        if (!view.camera->renders_layer(pe->game_object().layer())) continue;
        const float life = pe->duration > 0.0f ? clamp01(pe->elapsed() / pe->duration) : 0.0f;
        const float spread = pe->size * (0.15f + 0.6f * (pe->duration > 0.0f ? life : 0.5f));
        Color color = pe->color;
        color.a *= 1.0f - life;
        if (color.a <= 0.0f) continue;
        use_texture(pe->texture.empty() ? dot.get() : texture_named(pe->texture));
        static constexpr std::array<Vec2, 5> kOffsets{Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.3f}, Vec2{-0.8f, 0.6f},
                                                      Vec2{0.4f, -0.9f}, Vec2{-0.5f, -0.5f}};
        const Vec3 centre = pe->transform().position();
        for (std::size_t i = 0; i < kOffsets.size(); ++i) {
            const float half = 0.5f * pe->size * (i == 0 ? 1.0f : 0.55f);
            const Vec3 c = centre + (right * kOffsets[i].x + up * kOffsets[i].y) * spread;
            const Vec3 a = c - right * half - up * half, b = c + right * half - up * half,
                       cc = c + right * half + up * half, e = c - right * half + up * half;
            for (auto [p, uv] : {std::pair{a, Vec2{0, 0}},
                                 {b, Vec2{1, 0}},
                                 {cc, Vec2{1, 1}},
                                 {a, Vec2{0, 0}},
                                 {cc, Vec2{1, 1}},
                                 {e, Vec2{0, 1}}})
                batch.push_back({p, uv, color, 0.0f});
        }
        ++stats->particles;
    }
    flush();
}

// ---- the UI, over every camera

void Renderer::Impl::ui_pass(const std::vector<Canvas*>& canvases, int width, int height) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    if (canvases.empty()) return;
    DrawState s = state.current();
    s.program = sprite_program->id();
    s.blend = BlendMode::premultiplied;
    s.depth_test = false;
    s.depth_write = false;
    s.cull_back = false;
    state.apply(s);
    const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    glUniformMatrix4fv(u_sprite_matrix, 1, GL_FALSE, glm::value_ptr(ortho));
    glUniform1i(u_sprite_texture, 0);
    glUniform1f(u_sprite_additive, 0.0f);
    batch_texture = nullptr;
    ++frame_number;
    for (const Canvas* c : canvases) draw_ui_object(c->game_object(), ui_vertices);
    flush();
    // Labels not drawn this frame (hidden, destroyed) let go of their layouts.
    if (text_cache.size() > 256)
        std::erase_if(text_cache, [&](const auto& e) { return e.second.used_in_frame != frame_number; });
}

const std::vector<GlyphQuad>& Renderer::Impl::text_quads(const Text& label, int pixel_size, const ScreenRect& rect) {
    auto [entry, made] = text_cache.try_emplace(&label);
    CachedText& c = entry->second;
    if (made) {
        // Room for the label's next texts too: a clock's next second, a banner's next name.
        c.text.reserve(kLabelTextRoom);
        c.quads.reserve(kLabelQuadRoom);
    }
    const std::filesystem::path& font = font_file(label.font);
    c.used_in_frame = frame_number;
    if (c.pixel_size == pixel_size && c.rect == rect && c.alignment == label.alignment &&
        c.atlas_generation == text.atlas_generation() && c.text == label.text && c.font == font)
        return c.quads;
    // A layout that fills the atlas starts it over, and with it any quads already made: keeping
    // the generation from before makes such a label lay out again next frame.
    const std::uint64_t generation = text.atlas_generation();
    ++stats->text_layouts;
    text.layout_into(c.quads, label.text, font, pixel_size, rect, label.alignment);
    c.text = label.text;
    c.font = font;
    c.pixel_size = pixel_size;
    c.rect = rect;
    c.alignment = label.alignment;
    c.atlas_generation = generation;
    return c.quads;
}

// The same objects and pictures draw_ui_object() draws, where one covers its whole rectangle.
void Renderer::Impl::gather_opaque_ui(const GameObject& o) {
    if (!o.active_in_hierarchy() || o.destroy_requested()) return;
    if (const Canvas* c = o.get_component<Canvas>(); c && !c->enabled()) return;
    const Button* b = o.get_component<Button>();
    const bool dimmed = b && b->enabled() && !b->interactable;
    for (const auto& comp : o.components()) {
        if (!comp->enabled() || dimmed) continue;
        const auto* img = dynamic_cast<const Image*>(comp.get());
        if (!img || img->color.a < 1.0f || img->image_type != ImageType::simple) continue;
        if (!img->sprite.empty() && texture_named(img->sprite)->has_alpha()) continue;
        opaque_ui.push_back(ui_screen_rect(o));
        break;
    }
    for (const GameObject* child : o.children()) gather_opaque_ui(*child);
}

// Children draw over their parents, later siblings over earlier ones.
void Renderer::Impl::draw_ui_object(const GameObject& o, std::vector<UiVertex>& vertices) {
    if (!o.active_in_hierarchy() || o.destroy_requested()) return;
    if (const Canvas* c = o.get_component<Canvas>(); c && !c->enabled()) return;
    const ScreenRect rect = ui_screen_rect(o);
    // A button that cannot be pressed shows it, as its pictures dim.
    Color dim{1.0f};
    if (const Button* b = o.get_component<Button>(); b && b->enabled() && !b->interactable)
        dim = Color{0.78f, 0.78f, 0.78f, 0.5f};
    for (const auto& comp : o.components()) {
        if (!comp->enabled()) continue;
        // Fully transparent pictures (an invisible area that only catches touches) cost a
        // screen of blending on software GL and change nothing.
        if (const auto* img = dynamic_cast<const Image*>(comp.get())) {
            const Color color = img->color * dim;
            if (color.a <= 0.0f) continue;
            vertices.clear();
            append_image(vertices, rect, Vec4{0, 0, 1, 1}, color, img->image_type, img->fill_method, img->fill_amount);
            add_ui(vertices, img->sprite.empty() ? white.get() : texture_named(img->sprite));
        } else if (const auto* raw = dynamic_cast<const RawImage*>(comp.get())) {
            if ((raw->color * dim).a <= 0.0f) continue;
            vertices.clear();
            append_rect(vertices, rect, raw->uv_rect, raw->color * dim);
            const GpuTexture* t = raw->texture ? texture_of(*raw->texture.get()) : white.get();
            add_ui(vertices, t);
        } else if (const auto* label = dynamic_cast<const Text*>(comp.get())) {
            if (label->text.empty()) continue;
            // Text grows with the canvas scale and the widgets' own scale, as its rectangle does.
            // It is set at the canvas scale times the widgets' scale in steps of a sixteenth, and
            // its quads take the rest of the scale: a label whose scale is animated (a pop) meets
            // a few sizes once, instead of a new size to shape and rasterise every frame.
            const Vec2 s = ui_screen_scale(o);
            const float canvas = std::max(ui_canvas_scale(o), 1e-6f);
            const float own = s.y / canvas;
            const float stepped = std::round(own * 16.0f) / 16.0f;
            const float rest = stepped > 0.0f ? own / stepped : 1.0f;
            const int px = static_cast<int>(std::lround(static_cast<float>(label->font_size) * canvas * stepped));
            const Vec2 centre{rect.x + 0.5f * rect.width, rect.y + 0.5f * rect.height};
            const auto about_centre = [&](ScreenRect r, float k) {
                return ScreenRect{centre.x + (r.x - centre.x) * k, centre.y + (r.y - centre.y) * k, r.width * k,
                                  r.height * k};
            };
            const std::vector<GlyphQuad>& quads =
                text_quads(*label, px, rest == 1.0f ? rect : about_centre(rect, 1.0f / rest));
            if (text.take_atlas_changed()) {
                // Quads already batched with the atlas go out before it changes.
                flush();
                if (glyph_atlas->width() == text.atlas_size()) {
                    glyph_atlas->update_coverage(text.atlas().data());
                } else {  // it grew
                    glyph_atlas =
                        std::make_unique<GpuTexture>(text.atlas_size(), text.atlas_size(), text.atlas().data());
                    state.forget_texture();
                }
            }
            vertices.clear();
            for (const GlyphQuad& q : quads)
                append_rect(vertices, rest == 1.0f ? q.rect : about_centre(q.rect, rest), q.uv, label->color * dim,
                            1.0f);
            add_ui(vertices, glyph_atlas.get());
            ++stats->texts;
        }
    }
    if (const Slider* slider = o.get_component<Slider>();
        slider && slider->enabled() && !o.get_component_in_children<Graphic>()) {
        // A slider without pictures of its own: a track, its filled part and a handle.
        vertices.clear();
        const float t = slider->normalized_value();
        ScreenRect track{rect.x, rect.y + rect.height * 0.35f, rect.width, rect.height * 0.3f};
        append_rect(vertices, track, Vec4{0, 0, 1, 1}, Color{0.25f, 0.25f, 0.25f, 0.9f} * dim);
        ScreenRect fill = track;
        fill.width *= t;
        append_rect(vertices, fill, Vec4{0, 0, 1, 1}, Color{0.85f, 0.65f, 0.15f, 1.0f} * dim);
        const float side = rect.height;
        append_rect(vertices, ScreenRect{rect.x + t * rect.width - 0.5f * side, rect.y, side, side}, Vec4{0, 0, 1, 1},
                    Color{0.95f, 0.95f, 0.95f, 1.0f} * dim);
        add_ui(vertices, white.get());
    }
    for (const GameObject* child : o.children()) draw_ui_object(*child, vertices);
}

void Renderer::draw_frame() {
    Impl& r = *impl_;
    stats_ = FrameStats{};
    r.stats = &stats_;
    const int width = engine_.screen_width();
    const int height = engine_.screen_height();
    if (width <= 0 || height <= 0) return;

    // Pictures announced for later go up now, not in the frame that first shows one.
    if (TexturePreloads& preloads = texture_preloads(engine_); !preloads.waiting.empty()) {
        for (const std::weak_ptr<const Texture>& w : preloads.waiting)
            if (const std::shared_ptr<const Texture> t = w.lock()) (void)r.texture_of(*t);
        preloads.waiting.clear();
    }

    gather_scene(engine_, r.scene);
    const FrameScene& scene = r.scene;
    const RenderSettings& settings = render_settings(engine_);
    const Lighting lighting = scene_lighting(scene, settings);

    r.clear_frame(width, height);
    r.opaque_ui.clear();
    for (const Canvas* c : scene.canvases) r.gather_opaque_ui(c->game_object());
    const ScreenRect visible = uncovered_area(width, height, r.opaque_ui);
    for (const Camera* cam : scene.cameras) {
        if (!r.begin_camera(*cam, visible)) continue;
        ++stats_.cameras;
        const CameraView view = camera_view(*cam);
        const std::vector<MeshDraw>& draws = r.mesh_draws(view, scene.renderers);
        const auto first_blended =
            std::find_if(draws.begin(), draws.end(), [](const MeshDraw& d) { return d.blended; });
        if (first_blended != draws.begin()) {
            r.begin_meshes(view, lighting);
            r.mesh_pass(std::span(draws.begin(), first_blended), lighting);  // opaque
        }
        if (cam->clear_flags == CameraClear::skybox) r.sky_pass(view, settings.skybox);
        if (first_blended != draws.end()) {
            r.begin_meshes(view, lighting);
            r.mesh_pass(std::span(first_blended, draws.end()), lighting);  // transparent, far to near
        }
        r.particle_pass(view, scene.particles);
    }
    r.ui_pass(scene.canvases, width, height);
    // The context as others expect it between frames.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    stats_.state_changes = r.state.changes();
    stats_.state_combinations = r.state.combinations();
}

}  // namespace bv
