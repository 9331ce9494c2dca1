/*
 * Reads a content folder the way a run would and collects what is wrong with it, without building
 * any game objects. Scenes and templates are loaded first and their object trees walked, with
 * component fields tested by type name; then come the single assets, the promotion settings and
 * the language files. Loader exceptions and failed rules both end up as text lines in one report,
 * so one bad file does not stop the rest. The command prints that report and turns it into an exit
 * status.
 */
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
#include "game/armory/price_rules.h"
#include "game/enemies/Spawner.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_spawner.h"
#include "game/level/array_start_pos.h"
#include "game/level/level_record_rules.h"
#include "game/promotion/promotion_deployment.h"
#include "game/menus/language_file.h"
#include "game/store/purchase_meta.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "usage: brenvale check [--content DIR]\n"
    "  exits 0 when the content is sound, 2 when it holds errors (as a run refuses it) or on misuse\n";

// Asset folders and the kind each file is loaded as; scenes and templates come first.
struct AssetFolder {
    const char* folder;
    const char* extension;
    const char* kind;
};
// Sounds take three rows because names_in looks for one extension at a time.
constexpr AssetFolder kAssetFolders[] = {
    {"materials", ".json", Material::kAssetKind},
    {"anims", ".json", AnimationClip::kAssetKind},
    {"animators", ".json", AnimatorController::kAssetKind},
    {"textures", ".png", Texture::kAssetKind},
    {"sounds", ".wav", AudioClip::kAssetKind},
    {"sounds", ".ogg", AudioClip::kAssetKind},
    {"sounds", ".flac", AudioClip::kAssetKind},
};

// Good for one pass over one root: run moves the report out, and the set of reported lines is not
// cleared.
class Checker {
public:
    // The scene, audio and animation assets are registered before run starts, because check_asset
    // and check_render load them by kind through content_.
    explicit Checker(const fs::path& root) : root_(root) {
        register_scene_assets(content_);
        register_audio_assets(content_);
        register_animation_assets(content_);
        content_.add_root(root);
    }

    // Errors keep the order in which they are found. As names_in sorts, the same content gives the
    // same report each time.
    CheckReport run() {
        for (const std::string& name : names_in("scenes", ".json")) check_scene(name);
        for (const std::string& name : names_in("templates", ".json")) check_template(name);
        for (const AssetFolder& f : kAssetFolders)
            for (const std::string& name : names_in(f.folder, f.extension)) check_asset(f, name);
        check_promotion_deployment();
        for (const std::string& name : names_in("lang", ".xml")) check_language(name);
        return std::move(report_);
    }

private:
    // Names of the files below root/folder with that extension, sorted, folders joined by '/'.
    std::vector<std::string> names_in(const char* folder, const char* extension) {
        // A folder that does not exist gives an empty list, so content may leave out whole kinds
        // of asset without an error.
        std::vector<std::string> names;
        const fs::path dir = root_ / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return names;
        // The error_code forms end the loop on a failed read instead of throwing.
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
            // For root/sounds/ui/click.wav the name becomes "ui/click". Only the last extension is
            // dropped, so "a.b.json" gives "a.b".
            std::string name = it->path().lexically_relative(dir).replace_extension().generic_string();
            names.push_back(std::move(name));
        }
        // Directory order is unspecified, and the report should not depend on it.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A language file must parse, and its ID is its place in the managers' lists.
    void check_language(const std::string& name) {
        // Counted before parsing, so the file total includes files that fail.
        ++report_.files;
        const std::string file = "lang/" + name + ".xml";
        // Binary mode hands the parser the bytes as stored, with no line-end translation.
        std::ifstream in(root_ / file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string why;
        if (!game::parse_language_file(text.str(), &why)) error((root_ / file).string() + ": " + why);
    }

    // Drops a line that was already reported word for word. A broken level template is loaded by
    // check_template and again by check_starter under the same file label, and this keeps the same
    // refusal from being listed twice.
    void error(std::string line) {
        if (seen_.insert(line).second) report_.errors.push_back(std::move(line));
    }

    // Runs a load; a refusal is one error line (the loader's message names file and path).
    bool attempt(const std::string& file, const std::function<void()>& load) {
        // ContentError has to be caught before its broader base. Its message gets the file name in
        // front only when it does not contain it yet, while other exceptions get it regardless.
        // The return value tells the caller whether the loaded object can be used.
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

    // attempt searches a loader's message for exactly this text before putting it in front, so
    // both have to spell the path alike.
    std::string shown(const std::string& relative) const { return shown_path(root_ / relative); }

    // The promotion feed's hosts and accounts, when the content has them.
    void check_promotion_deployment() {
        const fs::path file = root_ / "promotion" / "deployment.json";
        std::error_code ec;
        // The file is optional, and unlike the others it is not added to the file count.
        if (!fs::exists(file, ec)) return;
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        if (!game::promotion::parse_deployment(text.str(), &why))
            error(shown("promotion/deployment.json") + ": " + why);
    }

    // Only an unreadable scene ends the check early. A bad render block is reported and the
    // objects are still walked, because that attempt's result is ignored.
    void check_scene(const std::string& name) {
        ++report_.files;
        const std::string file = shown("scenes/" + name + ".json");
        SceneDescription scene;
        if (!attempt(file, [&] { scene = content_.read_scene(name); })) return;
        attempt(file, [&] { check_render(scene); });
        walk_file(file, scene.objects);
        // Done for scenes only; check_template does not look for level starters.
        check_level_starters(file, scene.objects, "");
    }

    void check_template(const std::string& name) {
        ++report_.files;
        const std::string file = shown("templates/" + name + ".json");
        std::shared_ptr<const Template> t;
        if (!attempt(file, [&] { t = content_.load_template(name); })) return;
        // A template has a single root, so it is passed as a span of one to share the walk with
        // scenes.
        walk_file(file, std::span(&t->root(), 1));
    }

    // The asset comes back as an untyped pointer. The casts below are valid only because the kind
    // it was loaded as is compared first.
    void check_asset(const AssetFolder& f, const std::string& name) {
        ++report_.files;
        const std::string file = shown(std::string(f.folder) + "/" + name + f.extension);
        std::shared_ptr<const void> asset;
        if (!attempt(file, [&] { asset = content_.load_asset(f.kind, name); })) return;
        // A run reads a sound's header only and its samples when it first plays it.
        if (std::string_view(f.kind) == AudioClip::kAssetKind)
            (void)attempt(file, [&] { std::static_pointer_cast<const AudioClip>(asset)->decode(); });
        // An empty texture name is accepted as a material without a picture; any other name must
        // lead to a file.
        if (std::string_view(f.kind) == Material::kAssetKind) {
            const auto& m = *std::static_pointer_cast<const Material>(asset);
            if (!m.main_texture.empty() && !texture_exists(m.main_texture))
                error(file + ": 'texture': no picture textures/" + m.main_texture + ".png");
        }
    }

    // A name that is not plain is answered as missing and never reaches the file search.
    bool texture_exists(const std::string& name) {
        if (!Content::is_plain_name(name)) return false;
        return !content_.find_file("textures/" + name + ".png").empty();
    }

    // The scene's render block reads as the engine's render settings.
    void check_render(const SceneDescription& scene) {
        // Lets a render block name assets but nothing else. A check builds no objects, so a
        // reference to an object or component has nothing to resolve to and is refused by
        // throwing.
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
        // The values read are thrown away; what counts is whether reading them throws.
        RenderSettings settings;
        try {
            Codec<RenderSettings>::read(scene.render, settings, ctx);
        } catch (const ContentError& e) {
            // Rethrown with the scene file and the block's name added, since the inner message may
            // tell neither; attempt in check_scene turns it into an error line.
            throw ContentError(scene.file + ": 'render': " + e.what());
        }
    }

    // One file's objects; a wave spawner is checked against the level record of the same file.
    void walk_file(const std::string& file, std::span<const ObjectDescription> objects) {
        // Both members describe one file only, so they are reset here. Without that, a record in
        // one scene would count for the spawners of the next.
        record_spawn_points_ = -1;
        wave_spawners_.clear();
        walk(file, objects, "");
        // Judged after the walk because the record may come later in the tree than the spawner. A
        // count of 0 means a record without positions; -1 means the file has no record, which is
        // not reported here.
        for (const std::string& where : wave_spawners_)
            if (record_spawn_points_ == 0)
                error(where + "the level record's array_enemy_pos is empty: waves have nowhere to start");
    }

    // Visits parents before children and builds the path on the way: an object "Gun" under
    // "Player" is reported as "/Player/Gun".
    void walk(const std::string& file, std::span<const ObjectDescription> objects, const std::string& parent) {
        for (const ObjectDescription& o : objects) {
            const std::string path = parent + "/" + o.name;
            check_shared_operations(file + ": " + path + ": ", o);
            // The checks read the raw JSON fields, so each rule is chosen by comparing the type
            // name. A new component rule belongs in this list.
            for (const ComponentDescription& c : o.components) {
                const std::string where = file + ": " + path + ": component " + c.type_name + ": ";
                if (c.type_name == "Image") check_sprite(where, c.fields);
                if (c.type_name == "array_start_pos") check_record(where, c.fields);
                if (c.type_name == "enemy_controller") check_soldier_clips(where, c.fields);
                if (c.type_name == "enemy_spawner") check_waves(where, c.fields);
                if (c.type_name == "Spawner") check_spawner(where, c.fields);
                if (c.type_name == "WeaponController") check_weapon_holder(where, c.fields);
                if (c.type_name == "WeaponLauncher") check_launcher(where, c.fields);
                if (c.type_name == "purchase_meta")
                    for (const std::string& problem : game::purchase_meta::problems(c.fields)) error(where + problem);
                if (game::has_price_rules(c.type_name))
                    for (const std::string& problem : game::price_problems(c.type_name, c.fields)) error(where + problem);
            }
            walk(file, o.children, path);
        }
    }

    // A missing, empty or non-string sprite is passed over here, so only a named picture can be
    // reported.
    void check_sprite(const std::string& where, const Json& fields) {
        auto sprite = fields.find("sprite");
        if (sprite == fields.end() || !sprite->is_string() || sprite->get<std::string>().empty()) return;
        const std::string name = sprite->get<std::string>();
        if (!texture_exists(name)) error(where + "'sprite': no picture textures/" + name + ".png");
    }

    // A soldier plays its clips by role, up to index 7 (the run clip).
    void check_soldier_clips(const std::string& where, const Json& fields) {
        // Only the number of entries is compared. A missing field or one that is not an array
        // counts as zero clips and is reported.
        auto it = fields.find("animations");
        const std::size_t named = it != fields.end() && it->is_array() ? it->size() : 0;
        const auto needed = static_cast<std::size_t>(game::enemy_controller::kClipCount);
        if (named < needed)
            error(where + "'animations': names " + std::to_string(named) + " clips; a soldier needs " +
                  std::to_string(needed) + " (death 4, fire 5, blast death 6, run 7)");
    }

    // A missing key and a value that is not an array both count as 0, so callers treat them like
    // an empty list.
    static std::size_t array_size(const Json& fields, const char* key) {
        auto it = fields.find(key);
        return it != fields.end() && it->is_array() ? it->size() : 0;
    }
    // Falls back for a missing key and also for a value that is not a number.
    static double number_or(const Json& fields, const char* key, double fallback) {
        auto it = fields.find(key);
        return it != fields.end() && it->is_number() ? it->get<double>() : fallback;
    }

    // A wave's size is drawn from 3 to max_of_wave - 1.
    void check_waves(const std::string& where, const Json& f) {
        // A default-built spawner supplies the values for fields the content leaves out, so the
        // check follows the component when its defaults change.
        const game::enemy_spawner defaults;
        // The fraction is cut off before the comparison: 3.9 becomes 3 and is refused, while 4
        // passes and allows waves of exactly 3.
        const int top = static_cast<int>(number_or(f, "max_of_wave", defaults.max_of_wave));
        if (top <= game::enemy_spawner::kSmallestWave)
            error(where + "max_of_wave " + std::to_string(top) +
                  ": a wave has 3 to max_of_wave - 1 soldiers, so it must be above 3");
        if (number_or(f, "max_waves", defaults.max_waves) < 0) error(where + "max_waves: below 0");
        // Only noted here; walk_file decides once it has seen the whole file.
        wave_spawners_.push_back(where);
    }

    // Drops land at whole offsets from -Radiun to Radiun - 1.
    void check_spawner(const std::string& where, const Json& f) {
        const game::Spawner defaults;
        // Cut to a whole number first, so 0.5 becomes 0 and is refused. The smallest radius
        // accepted is 1, with the offsets -1 and 0.
        const int radius = static_cast<int>(number_or(f, "Radiun", defaults.Radiun));
        if (radius <= 0) error(where + "Radiun " + std::to_string(radius) + ": the drop area needs a radius above 0");
    }

    // Weapon 1 is the one shown at the start and "g" switches between 0 and 1.
    void check_weapon_holder(const std::string& where, const Json& f) {
        // Models and weapons are counted separately, so a holder lacking both gives two error
        // lines.
        const std::size_t models = array_size(f, "weapon_models");
        if (models < 2)
            error(where + "'weapon_models': names " + std::to_string(models) + " models; the holder needs 2 (0 and 1)");
        if (array_size(f, "WeaponLists") == 0) error(where + "'WeaponLists': empty: there is no weapon to fire");
    }

    void check_launcher(const std::string& where, const Json& f) {
        // The fallback of 1 merely lets a launcher without the field pass.
        const double spread = number_or(f, "Spread", 1.0);
        if (spread < 0.0) error(where + "Spread " + number_text(spread) + ": the spread cannot be below 0");
    }

    // The level record, by the rules the level starter applies too.
    void check_record(const std::string& where, const Json& f) {
        for (const std::string& problem : game::level_record_problems(f)) error(where + problem);
        auto spawns = f.find("array_enemy_pos");
        const int count = spawns != f.end() && spawns->is_array() ? static_cast<int>(spawns->size()) : 0;
        // The first record lifts -1 to 0 before its count is added, and further records add up.
        // Records with 0 and 4 positions give 4, so the wave error appears only when no record in
        // the file has any.
        record_spawn_points_ = std::max(record_spawn_points_, 0) + count;
    }

    // Operations whose one name means different things on different components: a message of
    // that name to an object carrying two of them would run both.
    void check_shared_operations(const std::string& where, const ObjectDescription& o) {
        static constexpr std::string_view kAmbiguous[] = {"play_golden_shot"};
        for (std::string_view operation : kAmbiguous) {
            std::vector<std::string> owners;
            for (const ComponentDescription& c : o.components) {
                // A type the registry does not know is skipped, as it has no operations to
                // compare.
                const TypeInfo* info = TypeRegistry::instance().find(c.type_name);
                if (!info) continue;
                const std::vector<std::string>& ops = info->operation_names();
                // Each type is listed once, so two components of the same type on one object do
                // not count as a clash.
                if (std::find(ops.begin(), ops.end(), operation) != ops.end() &&
                    std::find(owners.begin(), owners.end(), c.type_name) == owners.end())
                    owners.push_back(c.type_name);
            }
            if (owners.size() < 2) continue;
            std::string list;
            for (const std::string& t : owners) list += (list.empty() ? "" : " and ") + t;
            error(where + list + " both answer " + std::string(operation) +
                  ": one message would run both; put them on separate objects");
        }
    }

    // A "@template:NAME" reference; empty for anything else (null, another kind).
    static std::string template_name(const Json& ref) {
        // rfind with position 0 tests only the start of the text. "@template:env/one" gives
        // "env/one", and a bare "@template:" gives the same empty string as a value that is no
        // reference.
        constexpr std::string_view prefix = "@template:";
        if (!ref.is_string()) return {};
        const std::string& r = ref.get_ref<const std::string&>();
        return r.rfind(prefix, 0) == 0 ? r.substr(prefix.size()) : std::string();
    }

    // Each level the starter builds: its environment template exists, has a placement and a level
    // record, and every template index in the record names a template of the starter's list.
    void check_level_starters(const std::string& file, std::span<const ObjectDescription> objects,
                              const std::string& parent) {
        // Starters may sit at any depth, so the whole tree is searched.
        for (const ObjectDescription& o : objects) {
            const std::string path = parent + "/" + o.name;
            for (const ComponentDescription& c : o.components)
                if (c.type_name == "game_starter")
                    check_starter(file + ": " + path + ": component game_starter: ", c.fields);
            check_level_starters(file, o.children, path);
        }
    }

    void check_starter(const std::string& where, const Json& f) {
        // The lambda returns references, so this empty array has to live as long as enemies, envs
        // and places do.
        const Json none = Json::array();
        auto list = [&](const char* key) -> const Json& {
            auto it = f.find(key);
            return it != f.end() && it->is_array() ? *it : none;
        };
        const Json& enemies = list("prefabs_enemy_objs");
        const Json& envs = list("env_array");
        const Json& places = list("env_array_pos");
        // A difference in length is reported but does not end the check; the loop below tests
        // places against its own size before indexing.
        if (envs.size() != places.size())
            error(where + "env_array has " + std::to_string(envs.size()) + " entries but env_array_pos has " +
                  std::to_string(places.size()));
        if (!envs.empty() && !envs[0].is_null()) error(where + "env_array[0]: slot 0 holds no level and must be empty");
        // The index is the level number, which is why counting starts at 1.
        for (std::size_t level = 1; level < envs.size(); ++level) {
            // An empty slot is a level that is not there, and it needs no placement either.
            if (envs[level].is_null()) continue;
            const std::string field = "env_array[" + std::to_string(level) + "]";
            const std::string name = template_name(envs[level]);
            if (name.empty()) {
                error(where + field + ": not a template reference");
                continue;
            }
            // There is no continue here, so a level without a placement still has its template and
            // record checked.
            if (level >= places.size() || places[level].is_null())
                error(where + "env_array_pos[" + std::to_string(level) + "]: level " + std::to_string(level) +
                      " has no placement");
            std::shared_ptr<const Template> t;
            const std::string env_file = shown("templates/" + name + ".json");
            if (!attempt(env_file, [&] { t = content_.load_template(name); })) continue;
            // The pointer leads into the template, which t keeps alive until the end of this pass
            // of the loop.
            const ComponentDescription* record = find_component(t->root(), "array_start_pos");
            if (!record) {
                error(env_file + ": no array_start_pos: level " + std::to_string(level) + " has no level record");
                continue;
            }
            auto elements = record->fields.find("level_elements");
            if (elements == record->fields.end() || !elements->is_array()) continue;
            for (std::size_t k = 0; k < elements->size(); ++k) {
                const Json& e = (*elements)[k];
                const std::string at =
                    env_file + ": component array_start_pos: level_elements[" + std::to_string(k) + "] ";
                // A number written as 2.0 is a floating-point value to the JSON library and is
                // refused, even though it is whole.
                if (!e.is_number_integer()) {
                    error(at + "is not a template index");
                    continue;
                }
                // Read as a signed value so that negative entries can be recognised. They have to
                // be skipped before the cast to an unsigned index further down.
                const long long index = e.get<long long>();
                if (index < 0) continue;  // a negative entry stands for no object by design
                // With 5 templates, index 4 is the last one accepted and 5 is reported. An index
                // within range may still point at an entry that is no template reference, which
                // the second branch catches.
                if (index >= static_cast<long long>(enemies.size()))
                    error(at + std::to_string(index) + ": past the " + std::to_string(enemies.size()) +
                          " templates of prefabs_enemy_objs (" + where.substr(0, where.find(':')) + ")");
                else if (template_name(enemies[static_cast<std::size_t>(index)]).empty())
                    error(at + std::to_string(index) + ": prefabs_enemy_objs[" + std::to_string(index) +
                          "] holds no template (" + where.substr(0, where.find(':')) + ")");
            }
        }
    }

    // Looks at the object's own components first, then goes down child by child, so the match
    // nearest the front of that order wins. The result points into the description passed in.
    static const ComponentDescription* find_component(const ObjectDescription& o, std::string_view type) {
        for (const ComponentDescription& c : o.components)
            if (c.type_name == type) return &c;
        for (const ObjectDescription& child : o.children)
            if (const ComponentDescription* c = find_component(child, type)) return c;
        return nullptr;
    }

    static std::string number_text(double v) {
        char text[32];
        // %g keeps the number short: -0.5 prints as "-0.5", where std::to_string would give
        // "-0.500000".
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

    int record_spawn_points_ = -1;  // spawn points of the file's level record; -1 without one
    // Error prefixes of the wave spawners found in the file being walked.
    std::vector<std::string> wave_spawners_;
    fs::path root_;
    Content content_;
    CheckReport report_;
    // Lines already in the report, used by error to leave out repeats.
    std::set<std::string> seen_;
};

}  // namespace

// The checker is a temporary, but the report is returned by value and outlives it.
CheckReport check_content(const fs::path& root) { return Checker(root).run(); }

// Arguments are handled from left to right, so --help wins only when nothing before it was
// refused. Exit status 2 covers misuse, a missing folder and content with errors alike.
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
            // The increment consumes the folder, so the loop does not read it as an argument of
            // its own.
            root = fs::path(std::string(args[++i]));
            root_given = true;
            continue;
        }
        // Reached by whatever the tests above did not accept, and the order sorts out why: another
        // word, a second --content, or one that is last or followed by an empty text.
        const std::string reason = a != "--content" ? "unexpected argument \"" + std::string(a) + "\""
                                   : root_given     ? "--content given twice"
                                                    : "--content needs a folder";
        std::fprintf(stderr, "brenvale: %s\n%.*s", reason.c_str(), static_cast<int>(kUsage.size()), kUsage.data());
        return 2;
    }
    std::error_code ec;
    // With the error_code a path that cannot be read counts as no folder instead of throwing.
    if (!fs::is_directory(root, ec)) {
        std::fprintf(stderr, "brenvale: check: %s is not a folder\n", root.string().c_str());
        return 2;
    }
    const CheckReport report = check_content(root);
    if (report.errors.empty()) {
        std::printf("check: %d files, no errors\n", report.files);
        return 0;
    }
    // The error lines go to standard output and their total to standard error, so the list can be
    // piped on without the summary.
    for (const std::string& e : report.errors) std::printf("%s\n", e.c_str());
    std::fprintf(stderr, "check: %d files, %zu errors\n", report.files, report.errors.size());
    // The same status a run gives for content it refuses.
    return 2;
}

}  // namespace bv
