/*
 * Loads one language file into two maps and answers word lookups from them. awake settles which
 * copy serves the run, loads the file and translates texts that are already there;
 * language_has_been_changed repeats the load and the translation later. load fills the maps only
 * after the file has passed its checks, so a failed load leaves them empty and GetText gives words
 * back unchanged.
 */
#include "game/menus/Language_Changer_Manager.h"

#include <fstream>
#include <sstream>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/arabic_shaper.h"
#include "engine/services/settings.h"
#include "game/menus/Langauge_Changer_UI_Text.h"
#include "game/menus/language_file.h"
#include "game/progression/progress_keys.h"

namespace game {
namespace {

// A weak reference: it empties itself when the manager goes, so a dead one is never served.
bv::Ref<Language_Changer_Manager> g_instance;

// Language files are small; anything far larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

}  // namespace

BV_DEFINE_COMPONENT(Language_Changer_Manager)

bool Language_Changer_Manager::objCreated = false;

void Language_Changer_Manager::describe(bv::Describe<Language_Changer_Manager>& d) {
    d.static_field("objCreated", &Language_Changer_Manager::objCreated);
    d.field("languageFiles", &Language_Changer_Manager::languageFiles);
    d.field("Current_Language_Number", &Language_Changer_Manager::Current_Language_Number);
    d.field("lang_dictionary", &Language_Changer_Manager::lang_dictionary);
    d.field("key_text_dictionary", &Language_Changer_Manager::key_text_dictionary);
    d.message<&Language_Changer_Manager::language_has_been_changed>("language_has_been_changed");
}

// Applied on the way out of GetText, so the maps hold the text unshaped, as it stands in the file.
std::string shape_for_language(const std::string& text, int language) {
    return language == Language_Changer_Manager::kArabic ? bv::shape_arabic(text) : text;
}

// Null before the first manager wakes and after it is destroyed, so callers have to test the
// result.
Language_Changer_Manager* Language_Changer_Manager::current() { return g_instance.get(); }

void Language_Changer_Manager::awake() {
    // The flag alone would outlive a manager whose engine went away; the reference does not.
    if (objCreated && g_instance) {
        // Removes the whole object, not just this component, and returns before the running
        // manager's reference is touched.
        engine().destroy(game_object());
        return;
    }
    g_instance = this;
    game_object().set_survives_scene_changes(true);
    objCreated = true;
    load();
    // Texts of the scene that were enabled before the manager woke.
    for (Langauge_Changer_UI_Text* t : engine().find_objects_of_type<Langauge_Changer_UI_Text>()) t->translate();
}

void Language_Changer_Manager::on_destroy() {
    // A surplus copy comes through here too when it is destroyed; the test keeps it from clearing
    // the reference and flag of the manager that still serves.
    if (g_instance.get() == this) {
        g_instance.reset();
        objCreated = false;
    }
}

void Language_Changer_Manager::load() {
    bv::Settings& settings = engine().settings();
    Current_Language_Number = settings.get_int(progress::language_selected, 0);
    // Emptied up front so that the early returns below leave no words of the previous language
    // behind.
    lang_dictionary.clear();
    key_text_dictionary.clear();
    file_ok_ = false;

    // No choice made yet (a level started before the menu): the authored words, nothing to say.
    if (!settings.has_key(progress::language_selected)) return;
    const int n = Current_Language_Number;
    // The sign is tested before the index is cast: -1 as a size_t would be a huge position.
    if (n < 0 || n >= static_cast<int>(languageFiles.size()) || languageFiles[static_cast<std::size_t>(n)].empty()) {
        bv::log_warning("language: no language file for language " + std::to_string(n) + " (" +
                        std::to_string(languageFiles.size()) + " listed); the authored texts stay");
        return;
    }
    const std::string& name = languageFiles[static_cast<std::size_t>(n)];
    std::filesystem::path path;
    try {
        // A lookup that throws ends in a log line like the other failures, so awake can still go
        // on to its remaining steps.
        path = engine().services().get<bv::Content>().find_file(name);
    } catch (const std::exception& e) {
        bv::log_warning("language: " + name + ": " + e.what() + "; the authored texts stay");
        return;
    }
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        bv::log_warning("language: " + name + " is missing; the authored texts stay");
        return;
    }
    // Tested before the content is read into memory. On an error file_size returns the largest
    // value of its type, so a file whose size can't be read is turned away here as well.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes) {
        bv::log_warning("language: " + name + " is too large to be a language file; the authored texts stay");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string why;
    std::optional<LanguageFile> file = parse_language_file(buffer.str(), &why);
    if (!file) {
        bv::log_warning("language: " + name + ": " + why + "; the authored texts stay");
        return;
    }
    // GetText looks for the saved language number in lang_dictionary, which is keyed by the file's
    // own ID. A file with ID 3 listed at position 2 would load, yet a lookup for language 2 would
    // not find it.
    if (file->id != n) {
        bv::log_warning("language: " + name + " has ID " + std::to_string(file->id) + " but is listed as language " +
                        std::to_string(n) + "; the authored texts stay");
        return;
    }
    lang_dictionary.emplace(file->id, file->name);
    // Should a key come twice, emplace keeps the first text.
    for (auto& [key, text] : file->texts) key_text_dictionary.emplace(key, std::move(text));
    file_ok_ = true;
}

std::string Language_Changer_Manager::GetText(const std::string& word) {
    // Read afresh for each word. If the saved number has changed but load has not run since,
    // lang_dictionary lacks the new number and the words of the old language are not used.
    Current_Language_Number = engine().settings().get_int(progress::language_selected, 0);
    if (lang_dictionary.contains(Current_Language_Number))
        if (auto it = key_text_dictionary.find(word); it != key_text_dictionary.end())
            return shape_for_language(it->second, Current_Language_Number);
    // Development builds flag words the file lacks; a broken file is already in the log.
    if (bv::dev_build() && file_ok_) return "Undefined";
    return word;
}

void Language_Changer_Manager::language_has_been_changed() {
    // Has to come first, because translate asks GetText for its words and would otherwise get them
    // from the old maps.
    load();
    for (Langauge_Changer_UI_Text* t : engine().find_objects_of_type<Langauge_Changer_UI_Text>()) t->translate();
}

}  // namespace game
