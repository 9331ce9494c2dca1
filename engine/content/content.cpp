/*
 * Turns plain names into files, assets and scene descriptions. A name is checked first, then
 * looked up under the roots, and what is loaded is parsed and validated; validation resolves the
 * references it meets by calling load_asset again, so loads nest on one thread. That is why the
 * mutex is recursive and why load_depth_ and provisional_ tell an outermost load from those inside
 * it. Asset kinds other than templates need their loader registered before they are first loaded,
 * and a root added later does not refresh what is already cached.
 */
#include "engine/content/content.h"

#include "engine/world/animation/animator_controller.h"
#include "engine/world/audio/audio_clip.h"
#include "engine/world/scene/render_settings.h"
#include "engine/world/scene/scene_assets.h"

#include "engine/content/content_root.h"
#include "engine/content/instantiate.h"

namespace bv {
namespace {

// load_asset checks the name before it builds a key, and a plain name holds no ':', so the last
// colon splits kind from name and two different assets cannot share a key.
std::string cache_key(std::string_view kind, std::string_view name) {
    return std::string(kind) + ":" + std::string(name);
}

void require_plain(std::string_view name, std::string_view what) {
    if (!Content::is_plain_name(name))
        throw ContentError("bad " + excerpt(what) + " name \"" + excerpt(name) +
                           "\": names use letters, digits, '_', '-', '.' and '/' between folders, "
                           "without \"..\" or a leading '/'");
}

}  // namespace

std::unique_ptr<Content> Content::make_default() {
    auto content = std::make_unique<Content>();
    content->add_root(default_content_root());
    // The engine's own asset kinds; "template" is built in.
    register_scene_assets(*content);
    register_audio_assets(*content);
    register_animation_assets(*content);
    return content;
}

bool Content::is_plain_name(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos) return false;
    for (char ch : name) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                  ch == '-' || ch == '.' || ch == '/';
        if (!ok) return false;
    }
    // "./x" and "a/./b" name nothing new and only hide what they point at.
    std::size_t start = 0;
    // The bound is <= because start lands one past the end after the last segment. For "a/./b" the
    // segments are "a" at 0 and then "." at 2, which is refused; for "a/b" start goes 0, 2, 4 and
    // the loop ends, as 4 is past the size of 3.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == ".") return false;
        start = end + 1;
    }
    return true;
}

void Content::add_root(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    roots_.push_back(std::move(root));
}

std::vector<std::filesystem::path> Content::roots() const {
    std::lock_guard lock(mutex_);
    return roots_;
}

std::filesystem::path Content::find_file(std::string_view relative) const {
    require_plain(relative, "file");
    std::lock_guard lock(mutex_);
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        std::filesystem::path candidate = *it / std::filesystem::path(std::string(relative));
        // With an error code, a missing or unreadable path counts as no file and the next root is
        // tried, where the other overload could throw.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::filesystem::path Content::require_file(const std::string& relative) const {
    std::filesystem::path file = find_file(relative);
    if (!file.empty()) return file;
    std::string searched;
    for (const std::filesystem::path& r : roots()) searched += (searched.empty() ? "" : ", ") + shown_path(r);
    throw ContentError(relative + ": no such file under the content roots (" + searched + ")");
}

std::shared_ptr<const Template> Content::load_template(std::string_view name) {
    return std::static_pointer_cast<const Template>(load_asset(Template::kAssetKind, name));
}

void Content::register_asset_kind(std::string kind, AssetLoader loader) {
    std::lock_guard lock(mutex_);
    loaders_[std::move(kind)] = std::move(loader);
}

bool Content::has_asset_kind(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    return kind == Template::kAssetKind || loaders_.contains(std::string(kind));
}

std::shared_ptr<const void> Content::load_asset(std::string_view kind, std::string_view name) {
    require_plain(name, std::string(kind));
    std::string key = cache_key(kind, name);
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;

    // The mutex is held, so the depth counts only loads nested on this thread. If template A
    // (depth 1) loads B (depth 2) and A then fails, B's finished entry is still provisional and is
    // erased along with A's.
    ++load_depth_;
    try {
        std::shared_ptr<const void> asset = load_uncached(std::string(kind), std::string(name));
        cache_[key] = asset;  // templates are already there; other kinds arrive here
        if (--load_depth_ == 0) provisional_.clear();
        return asset;
    } catch (...) {
        // A template is cached before it is validated, so a failed one has an entry to remove.
        cache_.erase(key);
        if (--load_depth_ == 0) {
            for (const std::string& k : provisional_) cache_.erase(k);
            provisional_.clear();
        }
        throw;
    }
}

// The caller holds the mutex, so loaders_ and cache_ are used here without a lock of their own.
// Templates are handled before the loader table, so a loader registered under that kind is not
// called.
std::shared_ptr<const void> Content::load_uncached(const std::string& kind, const std::string& name) {
    std::string key = cache_key(kind, name);
    if (kind == Template::kAssetKind) {
        std::filesystem::path file = require_file("templates/" + name + ".json");
        std::string shown = shown_path(file);
        auto made =
            std::make_shared<const Template>(name, shown, parse_template_root(read_json_file(file, shown), shown));
        // Cached before its fields are checked, so a template may name itself (a spawner of
        // its own kind) or sit in a cycle of templates.
        cache_[key] = made;
        provisional_.push_back(key);
        validate_objects(*this, std::span(&made->root(), 1), shown);
        return made;
    }

    auto loader = loaders_.find(kind);
    if (loader == loaders_.end()) throw ContentError("no loader for assets of kind '" + kind + "' (@" + key + ")");
    std::shared_ptr<const void> asset;
    try {
        asset = loader->second(*this, name);
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        throw ContentError("@" + key + ": " + e.what());
    }
    if (!asset) throw ContentError("@" + key + ": not found");
    provisional_.push_back(key);
    return asset;
}

SceneDescription Content::read_scene(std::string_view name, const Progress& progress) {
    require_plain(name, "scene");
    std::filesystem::path file = require_file("scenes/" + std::string(name) + ".json");
    std::string shown = shown_path(file);
    if (progress) progress(0.05f);
    Json j = read_json_file(file, shown);
    if (progress) progress(0.1f);
    SceneDescription scene = parse_scene(std::move(j), std::string(name), shown);
    if (progress) progress(0.15f);
    // Validation reports a share up to 1, mapped to 0.15 to 0.9: a share of 0.5 gives 0.525. The
    // assets it loads stay cached, so a reload reads the scene file again but not those.
    validate_objects(*this, scene.objects, shown, [&](float share) {
        if (progress) progress(0.15f + 0.75f * share);
    });
    // Checked here so that a scene with a bad render block is refused before anything switches.
    (void)scene_render_settings(*this, scene);
    return scene;
}

}  // namespace bv
