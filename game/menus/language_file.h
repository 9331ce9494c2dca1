// One language file: an XML document whose root <Language ID="5" LANG="Arabic"> holds child
// elements, each with a `key` attribute (the text as authored in the scenes) and the translation
// as its content. Parsed with pugixml; anything else is refused with the reason.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct LanguageFile {
    int id = 0;
    std::string name;
    std::map<std::string, std::string, std::less<>> texts;
};

// None, with the reason in `error`, for a document that is not XML, a root that is not
// <Language>, an `ID` that is not a decimal integer, or a child without a `key`. A key given
// twice keeps its first translation.
[[nodiscard]] std::optional<LanguageFile> parse_language_file(std::string_view xml, std::string* error = nullptr);

}  // namespace game
