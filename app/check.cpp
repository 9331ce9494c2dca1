#include "app/check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/content/content.h"
#include "engine/content/content_root.h"
#include "engine/content/description.h"
#include "engine/core/describe.h"
#include "engine/world/animation/animator_controller.h"
#include "engine/world/audio/audio_clip.h"
#include "engine/world/scene/material.h"
#include "engine/world/scene/render_settings.h"
#include "engine/world/scene/scene_assets.h"
#include "engine/world/scene/texture.h"
#include "game/enemies/Spawner.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_spawner.h"
#include "game/level/array_start_pos.h"
#include "game/menus/language_file.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage = "usage: brenvale check [--content DIR]\n";

// Asset folders and the kind each file is loaded as; scenes and templates come first.
struct AssetFolder {
    const char* folder;
    const char* extension;
    const char* kind;
};
constexpr AssetFolder kAssetFolders[] = {
    {"materials", ".json", Material::kAssetKind},   {"anims", ".json", AnimationClip::kAssetKind},
    {"animators", ".json", AnimatorController::kAssetKind}, {"textures", ".png", Texture::kAssetKind},
    {"sounds", ".wav", AudioClip::kAssetKind},      {"sounds", ".ogg", AudioClip::kAssetKind},
    {"sounds", ".flac", AudioClip::kAssetKind},
};

class Checker {
public:
    explicit Checker(const fs::path& root) : root_(root) {
        register_scene_assets(content_);
        register_audio_assets(content_);
        register_animation_assets(content_);
        content_.add_root(root);
    }

    CheckReport run() {
        for (const std::string& name : names_in("scenes", ".json")) check_scene(name);
        for (const std::string& name : names_in("templates", ".json")) check_template(name);
        for (const AssetFolder& f : kAssetFolders)
            for (const std::string& name : names_in(f.folder, f.extension)) check_asset(f, name);
        for (const std::string& name : names_in("lang", ".xml")) check_language(name);
        return std::move(report_);
    }

private:
    // Names of the files below root/folder with that extension, sorted, folders joined by '/'.
    std::vector<std::string> names_in(const char* folder, const char* extension) {
        std::vector<std::string> names;
        const fs::path dir = root_ / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return names;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
            std::string name = it->path().lexically_relative(dir).replace_extension().generic_string();
            names.push_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A language file must parse, and its ID is its place in the managers' lists.
    void check_language(const std::string& name) {
        ++report_.files;
        const std::string file = "lang/" + name + ".xml";
        std::ifstream in(root_ / file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string why;
        if (!game::parse_language_file(text.str(), &why)) error((root_ / file).string() + ": " + why);
    }

    void error(std::string line) {
        if (seen_.insert(line).second) report_.errors.push_back(std::move(line));
    }

    // Runs a load; a refusal is one error line (the loader's message names file and path).
    bool attempt(const std::string& file, const std::function<void()>& load) {
        try {
            load();
            return true;
        } catch (const ContentError& e) {
            std::string what = e.what();
            error(what.find(file) == std::string::npos ? file + ": " + what : what);
        } catch (const std::exception& e) {
            error(file + ": " + e.what());
        }
        return false;
    }

    std::string shown(const std::string& relative) const { return shown_path(root_ / relative); }

    void check_scene(const std::string& name) {
        ++report_.files;
        const std::string file = shown("scenes/" + name + ".json");
        SceneDescription scene;
        if (!attempt(file, [&] { scene = content_.read_scene(name); })) return;
        attempt(file, [&] { check_render(scene); });
        walk_file(file, scene.objects);
    }

    void check_template(const std::string& name) {
        ++report_.files;
        const std::string file = shown("templates/" + name + ".json");
        std::shared_ptr<const Template> t;
        if (!attempt(file, [&] { t = content_.load_template(name); })) return;
        walk_file(file, std::span(&t->root(), 1));
    }

    void check_asset(const AssetFolder& f, const std::string& name) {
        ++report_.files;
        const std::string file = shown(std::string(f.folder) + "/" + name + f.extension);
        std::shared_ptr<const void> asset;
        if (!attempt(file, [&] { asset = content_.load_asset(f.kind, name); })) return;
        if (std::string_view(f.kind) == Material::kAssetKind) {
            const auto& m = *std::static_pointer_cast<const Material>(asset);
            if (!m.main_texture.empty() && !texture_exists(m.main_texture))
                error(file + ": 'texture': no picture textures/" + m.main_texture + ".png");
        }
    }

    bool texture_exists(const std::string& name) {
        if (!Content::is_plain_name(name)) return false;
        return !content_.find_file("textures/" + name + ".png").empty();
    }

    // The scene's render block reads as the engine's render settings.
    void check_render(const SceneDescription& scene) {
        class AssetsOnly final : public LoadContext {
        public:
            explicit AssetsOnly(Content& c) : content_(c) {}
            GameObject* resolve_object(std::string_view r) override {
                throw ContentError("render settings cannot refer to objects (" + std::string(r) + ")");
            }
            Component* resolve_component(std::string_view r, bool (*)(const Component*), std::string_view) override {
                throw ContentError("render settings cannot refer to components (" + std::string(r) + ")");
            }
            std::shared_ptr<const void> resolve_asset(std::string_view kind, std::string_view name) override {
                return content_.load_asset(kind, name);
            }

        private:
            Content& content_;
        } ctx(content_);
        RenderSettings settings;
        try {
            Codec<RenderSettings>::read(scene.render, settings, ctx);
        } catch (const ContentError& e) {
            throw ContentError(scene.file + ": 'render': " + e.what());
        }
    }

    // One file's objects; a wave spawner is checked against the level record of the same file.
    void walk_file(const std::string& file, std::span<const ObjectDescription> objects) {
        record_spawn_points_ = -1;
        wave_spawners_.clear();
        walk(file, objects, "");
        for (const std::string& where : wave_spawners_)
            if (record_spawn_points_ == 0)
                error(where + "the level record's array_enemy_pos is empty: waves have nowhere to start");
    }

    void walk(const std::string& file, std::span<const ObjectDescription> objects, const std::string& parent) {
        for (const ObjectDescription& o : objects) {
            const std::string path = parent + "/" + o.name;
            for (const ComponentDescription& c : o.components) {
                const std::string where = file + ": " + path + ": component " + c.type_name + ": ";
                if (c.type_name == "Image") check_sprite(where, c.fields);
                if (c.type_name == "array_start_pos") check_record(where, c.fields);
                if (c.type_name == "enemy_controller") check_soldier_clips(where, c.fields);
                if (c.type_name == "enemy_spawner") check_waves(where, c.fields);
                if (c.type_name == "Spawner") check_spawner(where, c.fields);
                if (c.type_name == "WeaponController") check_weapon_holder(where, c.fields);
                if (c.type_name == "WeaponLauncher") check_launcher(where, c.fields);
            }
            walk(file, o.children, path);
        }
    }

    void check_sprite(const std::string& where, const Json& fields) {
        auto sprite = fields.find("sprite");
        if (sprite == fields.end() || !sprite->is_string() || sprite->get<std::string>().empty()) return;
        const std::string name = sprite->get<std::string>();
        if (!texture_exists(name)) error(where + "'sprite': no picture textures/" + name + ".png");
    }

    // A soldier plays its clips by role, up to index 7 (the run clip).
    void check_soldier_clips(const std::string& where, const Json& fields) {
        auto it = fields.find("animations");
        const std::size_t named = it != fields.end() && it->is_array() ? it->size() : 0;
        const auto needed = static_cast<std::size_t>(game::enemy_controller::kClipCount);
        if (named < needed)
            error(where + "'animations': names " + std::to_string(named) + " clips; a soldier needs " +
                  std::to_string(needed) + " (death 4, fire 5, blast death 6, run 7)");
    }

    static std::size_t array_size(const Json& fields, const char* key) {
        auto it = fields.find(key);
        return it != fields.end() && it->is_array() ? it->size() : 0;
    }
    static double number_or(const Json& fields, const char* key, double fallback) {
        auto it = fields.find(key);
        return it != fields.end() && it->is_number() ? it->get<double>() : fallback;
    }

    // A wave's size is drawn from 3 to max_of_wave - 1.
    void check_waves(const std::string& where, const Json& f) {
        const game::enemy_spawner defaults;
        const int top = static_cast<int>(number_or(f, "max_of_wave", defaults.max_of_wave));
        if (top <= game::enemy_spawner::kSmallestWave)
            error(where + "max_of_wave " + std::to_string(top) +
                  ": a wave has 3 to max_of_wave - 1 soldiers, so it must be above 3");
        if (number_or(f, "max_waves", defaults.max_waves) < 0) error(where + "max_waves: below 0");
        wave_spawners_.push_back(where);
    }

    // Drops land at whole offsets from -Radiun to Radiun - 1.
    void check_spawner(const std::string& where, const Json& f) {
        const game::Spawner defaults;
        const int radius = static_cast<int>(number_or(f, "Radiun", defaults.Radiun));
        if (radius <= 0) error(where + "Radiun " + std::to_string(radius) + ": the drop area needs a radius above 0");
    }

    // Weapon 1 is the one shown at the start and "g" switches between 0 and 1.
    void check_weapon_holder(const std::string& where, const Json& f) {
        const std::size_t models = array_size(f, "weapon_models");
        if (models < 2)
            error(where + "'weapon_models': names " + std::to_string(models) + " models; the holder needs 2 (0 and 1)");
        if (array_size(f, "WeaponLists") == 0) error(where + "'WeaponLists': empty: there is no weapon to fire");
    }

    void check_launcher(const std::string& where, const Json& f) {
        const double spread = number_or(f, "Spread", 1.0);
        if (spread < 0.0) error(where + "Spread " + number_text(spread) + ": the spread cannot be below 0");
    }

    // The level record, with the component's own defaults for what the file leaves out.
    void check_record(const std::string& where, const Json& f) {
        const game::array_start_pos defaults;
        auto number = [&](const char* key, double fallback) {
            auto it = f.find(key);
            return it != f.end() && it->is_number() ? it->get<double>() : fallback;
        };
        const int bullets = static_cast<int>(number("total_bullets", defaults.total_bullets));
        const int required = static_cast<int>(number("require_score", defaults.require_score));
        const double total_time = number("total_time", defaults.total_time);
        const double star_time = number("star_time", defaults.star_time);
        const int rings = static_cast<int>(number("more_than_rings", defaults.more_than_rings));
        const int value = static_cast<int>(number("more_than_value", defaults.more_than_value));
        const int save = static_cast<int>(number("save_bullets", defaults.save_bullets));

        // Every entry that may name a template takes a spawn slot; negative ones never do.
        int placed = 0;
        if (auto it = f.find("level_elements"); it != f.end() && it->is_array())
            for (const Json& e : *it)
                if (e.is_number_integer() && e.get<int>() >= 0) ++placed;
        const Json none = Json::array();
        auto spawns_it = f.find("array_enemy_pos");
        const Json& spawns = spawns_it != f.end() && spawns_it->is_array() ? *spawns_it : none;
        record_spawn_points_ = std::max(record_spawn_points_, 0) + static_cast<int>(spawns.size());
        if (placed > static_cast<int>(spawns.size()))
            error(where + "level_elements places " + std::to_string(placed) + " objects but array_enemy_pos has " +
                  std::to_string(spawns.size()) + " spawn points");
        // The level starter stops at the first missing point it needs.
        for (std::size_t i = 0; i < spawns.size() && static_cast<int>(i) < placed; ++i)
            if (spawns[i].is_null()) error(where + "array_enemy_pos[" + std::to_string(i) + "]: spawn point not set");

        auto player_start = f.find("player_start_pos");
        if (player_start == f.end() || player_start->is_null()) error(where + "player_start_pos: not set");

        // The countdown ends a level by time only when the time left lands on whole seconds.
        if (!(total_time > 0.0) || std::floor(total_time) != total_time)
            error(where + "total_time " + number_text(total_time) +
                  ": the level time must be a whole number of seconds above 0");
        if (!(star_time >= 0.0 && star_time < total_time))
            error(where + "star_time " + number_text(star_time) +
                  ": the time star must lie inside the level time (0 to " + number_text(total_time) + " s)");

        if (bullets <= 0) error(where + "total_bullets " + std::to_string(bullets) + ": a level needs bullets");
        // The HUD gives up as soon as the bullets left could not close the gap at ten points
        // each, so even bullseyes cannot win more than ten points a bullet plus one.
        const int reachable = std::max(0, bullets) * 10 + (bullets > 0 ? 1 : 0);
        if (required <= 0 || required > reachable)
            error(where + "require_score " + std::to_string(required) + ": cannot be reached with " +
                  std::to_string(bullets) + " bullets (from 1 to " + std::to_string(reachable) + ")");
        if (rings < 0 || rings > bullets)
            error(where + "more_than_rings " + std::to_string(rings) +
                  ": the high hits needed must lie between 0 and the " + std::to_string(bullets) + " bullets");
        if (value < 1 || value > 11)
            error(where + "more_than_value " + std::to_string(value) + ": a hit scores 1 to 11");
        if (save < 0 || save > 3 * std::max(0, bullets))
            error(where + "save_bullets " + std::to_string(save) + ": at most 3 bonus bullets come with each of " +
                  std::to_string(bullets) + " bullets");
    }

    static std::string number_text(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

    int record_spawn_points_ = -1;  // spawn points of the file's level record; -1 without one
    std::vector<std::string> wave_spawners_;
    fs::path root_;
    Content content_;
    CheckReport report_;
    std::set<std::string> seen_;
};

}  // namespace

CheckReport check_content(const fs::path& root) { return Checker(root).run(); }

int check_command(std::span<const std::string_view> args) {
    fs::path root = default_content_root();
    bool root_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            std::printf("%.*s", static_cast<int>(kUsage.size()), kUsage.data());
            return 0;
        }
        if (a == "--content" && !root_given && i + 1 < args.size() && !args[i + 1].empty()) {
            root = fs::path(std::string(args[++i]));
            root_given = true;
            continue;
        }
        const std::string reason = a != "--content" ? "unexpected argument \"" + std::string(a) + "\""
                                   : root_given     ? "--content given twice"
                                                    : "--content needs a folder";
        std::fprintf(stderr, "brenvale: %s\n%.*s", reason.c_str(), static_cast<int>(kUsage.size()), kUsage.data());
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::fprintf(stderr, "brenvale: check: %s is not a folder\n", root.string().c_str());
        return 2;
    }
    const CheckReport report = check_content(root);
    if (report.errors.empty()) {
        std::printf("check: %d files, no errors\n", report.files);
        return 0;
    }
    for (const std::string& e : report.errors) std::printf("%s\n", e.c_str());
    std::fprintf(stderr, "check: %d files, %zu errors\n", report.files, report.errors.size());
    return 1;
}

}  // namespace bv
