// The content service: finds files under the content roots, loads and caches templates and
// other assets by kind ("@clip:shot" goes to the loader registered for "clip"), and reads scene
// files. Only plain names are accepted, so content can never reach outside its roots.
// Loaders may run on the background scene-loading thread; the service serialises all loads.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/description.h"
#include "engine/content/template.h"

namespace bv {

class Content : public std::enable_shared_from_this<Content> {
public:
    using AssetLoader = std::function<std::shared_ptr<const void>(Content&, std::string_view name)>;
    using Progress = std::function<void(float)>;

    // The game's own content folder.
    [[nodiscard]] static std::unique_ptr<Content> make_default();

    Content() = default;
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    // Later roots are searched first, so tests can lay their files over the game's.
    void add_root(std::filesystem::path root);
    [[nodiscard]] std::vector<std::filesystem::path> roots() const;

    // The first file at `relative` under the roots ("sounds/shot.wav"), or an empty path when
    // there is none. A name that is not plain throws ContentError.
    [[nodiscard]] std::filesystem::path find_file(std::string_view relative) const;

    // templates/NAME.json, parsed and checked once, then shared. Throws ContentError.
    [[nodiscard]] std::shared_ptr<const Template> load_template(std::string_view name);

    void register_asset_kind(std::string kind, AssetLoader loader);
    [[nodiscard]] bool has_asset_kind(std::string_view kind) const;
    // Cached per kind and name; "template" is built in. Throws ContentError for a bad name, an
    // unknown kind or whatever the loader refuses.
    [[nodiscard]] std::shared_ptr<const void> load_asset(std::string_view kind, std::string_view name);

    // scenes/NAME.json, parsed and checked so that instantiating it cannot fail; not cached, so
    // a reload sees edits. `progress` hears 0..0.9 as the work goes on.
    [[nodiscard]] SceneDescription read_scene(std::string_view name, const Progress& progress = {});

    // Letters, digits, '_', '-', '.', and '/' between folder names; no "..", nothing absolute.
    [[nodiscard]] static bool is_plain_name(std::string_view name);

private:
    [[nodiscard]] std::filesystem::path require_file(const std::string& relative) const;
    [[nodiscard]] std::shared_ptr<const void> load_uncached(const std::string& kind, const std::string& name);

    mutable std::recursive_mutex mutex_;
    std::vector<std::filesystem::path> roots_;
    std::unordered_map<std::string, AssetLoader> loaders_;
    std::unordered_map<std::string, std::shared_ptr<const void>> cache_;  // "kind:name"
    // Entries added while the outermost load runs; dropped together if it fails, as they may
    // point at what failed (a template cycle).
    std::vector<std::string> provisional_;
    int load_depth_ = 0;
};

}  // namespace bv
