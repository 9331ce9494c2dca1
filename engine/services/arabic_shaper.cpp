/*
 * Turns logical text into display order in steps: decode to code points, filter marks and digits,
 * let FriBidi join and reorder, then encode again. Filtering comes first, while the text is still
 * in reading order, so FriBidi joins and orders only what will be shown. The functions keep no
 * state between calls, and the two converters also work alone.
 */
#include "engine/services/arabic_shaper.h"

#include <fribidi.h>

#include <vector>

namespace bv {
namespace {

[[nodiscard]] bool is_arabic_mark(char32_t c) {
    // Harakat, superscript alef and the Quranic marks that sit on a letter.
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED);
}

// One right-to-left character is enough. The second test catches Arabic-Indic digits, whose type
// is Arabic but not right-to-left.
[[nodiscard]] bool needs_bidi(const std::u32string& text) {
    for (char32_t c : text)
        if (FRIBIDI_IS_RTL(fribidi_get_bidi_type(static_cast<FriBidiChar>(c))) ||
            FRIBIDI_IS_ARABIC(fribidi_get_bidi_type(static_cast<FriBidiChar>(c))))
            return true;
    return false;
}

}  // namespace

// Stops at the first malformed sequence and returns what came before it. For a two-byte letter
// such as D8 A7, the lead byte gives 0x18, and shifting by 6 and adding 0x27 gives U+0627.
std::u32string utf8_to_utf32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        if (b0 < 0x80) {
            c = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            c = b0 & 0x07;
        } else {
            // A continuation byte with no lead, or a byte from 0xF8 up, cannot start a character.
            break;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size()) break;  // cut off mid-character
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF end the readable part.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of extra bytes, giving the smallest value that needs that
        // length. C0 80 decodes to 0, below 0x80, and is refused.
        if (!ok || c < kMin[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) break;
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string utf32_to_utf8(std::u32string_view text) {
    std::string out;
    // Two bytes suit plain Arabic letters; joined presentation forms take three, and the string
    // then grows by itself.
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        // The inverse of the decoder: U+0627 is below 0x800, so it becomes 0xC0 | 0x18 = D8 and
        // 0x80 | 0x27 = A7.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string shape_arabic(std::string_view logical, const ArabicShaping& options) {
    std::u32string text;
    for (char32_t c : utf8_to_utf32(logical)) {
        if (!options.keep_diacritics && is_arabic_mark(c)) continue;
        // The digits of both sets are consecutive, so '7' becomes 0x0660 + 7 = U+0667. This runs
        // before the bidi test, so a label of digits alone then goes through FriBidi as well.
        if (options.hindi_digits && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
        text.push_back(c);
    }
    if (text.empty() || !needs_bidi(text)) return utf32_to_utf8(text);

    std::vector<FriBidiChar> in(text.begin(), text.end());
    std::vector<FriBidiChar> visual(in.size() + 1, 0);
    // Arabic labels read right to left even when they open with a digit or a Latin word.
    FriBidiParType base = FRIBIDI_PAR_RTL;
    const FriBidiStrIndex n = static_cast<FriBidiStrIndex>(in.size());
    // The null arguments decline the position maps and embedding levels. On failure the caller
    // still gets the filtered text, unjoined and in logical order.
    if (!fribidi_log2vis(in.data(), n, &base, visual.data(), nullptr, nullptr, nullptr)) return utf32_to_utf8(text);

    std::u32string out;
    // The result can be shorter than the input: lam and alef become one ligature plus a filler
    // that is skipped.
    out.reserve(in.size());
    for (FriBidiStrIndex i = 0; i < n; ++i) {
        const char32_t c = visual[static_cast<std::size_t>(i)];
        // A lam-alef ligature leaves a filler where its second letter was.
        if (c == 0xFEFF) continue;
        out.push_back(c);
    }
    return utf32_to_utf8(out);
}

}  // namespace bv
