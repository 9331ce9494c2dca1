/*
 * Builds the callbacks through which a renderer turns texture and font names into file paths. Both
 * search the content through find_in_content, which turns a thrown lookup into an empty path.
 */
#include "backend/content_assets.h"

#include "engine/content/content.h"
#include "engine/core/engine.h"

namespace bv {
namespace {

[[nodiscard]] std::filesystem::path find_in_content(Engine& engine, const std::string& relative) {
    try {
        return engine.services().get<Content>().find_file(relative);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

RendererOptions content_renderer_options(Engine& engine) {
    RendererOptions o;
    // The engine is captured by reference, so it must outlive these callbacks.
    o.find_texture = [&engine](const std::string& name) {
        return find_in_content(engine, "textures/" + name + ".png");
    };
    o.find_font = [&engine](const std::string& name) {
        std::filesystem::path file = find_in_content(engine, "fonts/" + name + ".ttf");
        // A font in the content wins. A name with a slash stops here, so the fallback joins just
        // one file name to the system folder.
        if (!file.empty() || !Content::is_plain_name(name) || name.find('/') != std::string::npos) return file;
        std::filesystem::path system = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / (name + ".ttf");
        return std::filesystem::is_regular_file(system) ? system : std::filesystem::path{};
    };
    return o;
}

}  // namespace bv
