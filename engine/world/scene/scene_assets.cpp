/*
 * Registers one loader for each asset kind with the content service. A loader turns the asset name
 * into a relative path, has it resolved to a file, and hands that file to the parser for its kind.
 */
#include "engine/world/scene/scene_assets.h"

#include <string>

#include "engine/content/content.h"
#include "engine/world/scene/material.h"
#include "engine/world/scene/texture.h"

namespace bv {

namespace {

// The file for an asset, or a ContentError saying where it was looked for.
[[nodiscard]] std::filesystem::path require(Content& content, const std::string& relative) {
    std::filesystem::path file = content.find_file(relative);
    // An empty path means nothing was found, so the error names the relative path, such as
    // materials/crate.json.
    if (file.empty()) throw ContentError(relative + ": no such file under the content roots");
    return file;
}

}  // namespace

void register_scene_assets(Content& content) {
    content.register_asset_kind(
        Material::kAssetKind, [](Content& c, std::string_view name) -> std::shared_ptr<const void> {
            return load_material_file(require(c, "materials/" + std::string(name) + ".json"), std::string(name));
        });
    content.register_asset_kind(
        Texture::kAssetKind, [](Content& c, std::string_view name) -> std::shared_ptr<const void> {
            return load_texture_file(require(c, "textures/" + std::string(name) + ".png"), std::string(name));
        });
}

}  // namespace bv
