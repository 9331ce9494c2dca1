// The language manager: one for the whole run (later copies remove themselves), kept across
// scenes. Loads the language file of "language_selected" from `languageFiles` (position n is
// language n) and translates authored words with GetText; Arabic (language 5) comes out shaped
// for display. A missing or malformed file, or one whose ID is not its position, leaves the
// authored texts with a log line naming the file.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {

// The manager's dictionaries in dumps and content: a JSON object, int keys written in decimal.
template <class K>
struct Codec<std::map<K, std::string>> {
    static void read(const Json& j, std::map<K, std::string>& v, LoadContext&) {
        if (!j.is_object()) throw ContentError("expected an object, got " + json_type_name(j));
        std::map<K, std::string> out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it.value().is_string()) throw ContentError("'" + it.key() + "': expected a string");
            if constexpr (std::is_same_v<K, int>) {
                try {
                    out.emplace(std::stoi(it.key()), it.value().get<std::string>());
                } catch (const std::exception&) {
                    throw ContentError("'" + it.key() + "': expected a whole number as key");
                }
            } else {
                out.emplace(it.key(), it.value().get<std::string>());
            }
        }
        v = std::move(out);
    }
    static Json write(const std::map<K, std::string>& v) {
        Json out = Json::object();
        for (const auto& [key, text] : v) {
            if constexpr (std::is_same_v<K, int>)
                out[std::to_string(key)] = text;
            else
                out[key] = text;
        }
        return out;
    }
};

}  // namespace bv

namespace game {

class Language_Changer_Manager : public bv::Component {
    BV_COMPONENT(Language_Changer_Manager)

    static constexpr int kArabic = 5;

    static bool objCreated;

    // Content files ("lang/english.xml"); position n holds language number n.
    std::vector<std::string> languageFiles;
    int Current_Language_Number = 0;
    std::map<int, std::string> lang_dictionary;
    std::map<std::string, std::string> key_text_dictionary;

    // The manager serving the run, if any.
    [[nodiscard]] static Language_Changer_Manager* current();

    void awake() override;
    void on_destroy() override;

    [[nodiscard]] std::string GetText(const std::string& word);
    // Reloads after "language_selected" changed, then re-translates the texts on screen.
    void language_has_been_changed();

private:
    void load();

    // True when the current file loaded; a broken one leaves the authored words in every build.
    bool file_ok_ = false;
};

// Arabic as the language components show it: joined, in display order, vowel marks kept.
[[nodiscard]] std::string shape_for_language(const std::string& text, int language);

}  // namespace game
