/*
 * Turns one XML language file into a LanguageFile, checking as it goes: first the syntax, then the
 * root name and its number, then each child element. The first failed check ends the parse through
 * refuse, so a caller gets a complete table or none.
 */
#include "game/menus/language_file.h"

#include <charconv>
#include <pugixml.hpp>

namespace game {
namespace {

// A null error pointer is allowed; the reason is then dropped and the caller still gets the empty
// result.
std::optional<LanguageFile> refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<LanguageFile> parse_language_file(std::string_view xml, std::string* error) {
    pugi::xml_document doc;
    // No entity expansion beyond the XML built-ins: pugixml never fetches or expands DTDs.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return refuse(error,
                      std::string("not XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset));
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "Language") return refuse(error, "the root element is not <Language>");

    LanguageFile file;
    const std::string_view id = root.attribute("ID").value();
    int value = 0;
    // from_chars stops at the first character that does not fit, so the end pointer is checked
    // too: "5" passes, while "5x" yields 5 but stops early and is refused.
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (id.empty() || ec != std::errc() || end != id.data() + id.size())
        return refuse(error, "the ID attribute \"" + std::string(id) + "\" is not a whole number");
    file.id = value;
    file.name = root.attribute("LANG").value();

    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const pugi::xml_attribute key = child.attribute("key");
        if (!key) return refuse(error, std::string("the element <") + child.name() + "> has no key");
        file.texts.emplace(key.value(), child.text().get());
    }
    return file;
}

}  // namespace game
