// The Arabic text shaper: takes a logical-order UTF-8 string and returns it joined into Arabic
// presentation forms and reordered for display, left to right, so the text renderer draws it
// as it stands. Built on FriBidi's log2vis, which does both. Text without right-to-left
// characters comes back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace bv {

struct ArabicShaping {
    // Keep the vowel marks (fatha, kasra, shadda, ...); without them the marks are dropped.
    bool keep_diacritics = true;
    // Western digits 0-9 become the Arabic-Indic digits U+0660-U+0669.
    bool hindi_digits = false;
};

// Invalid UTF-8 is read as far as it decodes; the rest is dropped, never passed through raw.
[[nodiscard]] std::string shape_arabic(std::string_view logical, const ArabicShaping& options = {});

// UTF-8 to code points and back, for the shaper's callers and tests.
[[nodiscard]] std::u32string utf8_to_utf32(std::string_view text);
[[nodiscard]] std::string utf32_to_utf8(std::u32string_view text);

}  // namespace bv
