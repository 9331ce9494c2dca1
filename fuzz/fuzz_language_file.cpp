// Language files are content a player's device may hold damaged: any bytes must parse or be
// refused, never crash. Seeds: content/lang/*.xml.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/services/arabic_shaper.h"
#include "game/menus/language_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (const std::optional<game::LanguageFile> file = game::parse_language_file(xml, &why))
        for (const auto& [key, text] : file->texts) (void)bv::shape_arabic(text);
    (void)bv::shape_arabic(xml, {.keep_diacritics = false, .hindi_digits = true});
    return 0;
}
