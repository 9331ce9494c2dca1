// The Arabic shaper: words in reading order come out as presentation forms in display order.
#include "engine/services/arabic_shaper.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

TEST(ArabicShaper, WordsBecomePresentationFormsInDisplayOrder) {
    struct Case {
        const char* name;
        const char* logical;
        ArabicShaping options;
        std::u32string visual;
    };
    const Case cases[] = {
        // seen initial, lam-alef final ligature, meem isolated: read right to left.
        {"salam", "سلام", {}, U"\uFEE1\uFEFC\uFEB3"},
        {"lam alef alone", "لا", {}, U"\uFEFB"},
        {"marhaban with marks", "مَرْحَبًا", {}, U"\uFE8E\uFE92\u064B\uFEA3\u064E\uFEAE\u0652\uFEE3\u064E"},
        {"marhaban, marks dropped", "مَرْحَبًا", {.keep_diacritics = false}, U"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        {"arabic, the language name", "العربية", {}, U"\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D"},
        {"level and number", "المستوى 12", {}, U"12 \uFEEF\uFEEE\uFE98\uFEB4\uFEE4\uFEDF\uFE8D"},
        {"level, hindi digits",
         "المستوى 12",
         {.hindi_digits = true},
         U"\u0661\u0662 \uFEEF\uFEEE\uFE98\uFEB4\uFEE4\uFEDF\uFE8D"},
        {"latin stays", "ON", {}, U"ON"},
        // Arabic labels read right to left, so a leading number ends up on the right.
        {"latin, hindi digits", "10 OK", {.hindi_digits = true}, U"OK \u0661\u0660"},
        {"empty", "", {}, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_to_utf32(shape_arabic(c.logical, c.options)), c.visual);
    }
}

TEST(ArabicShaper, BrokenUtf8IsCutWhereItStopsDecoding) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    const Case cases[] = {
        {"ab\xff"
         "cd",
         U"ab"},
        {"a\xd8", U"a"},            // cut mid-character
        {"\xc0\xafx", U""},         // overlong '/'
        {"\xed\xa0\x80", U""},      // a surrogate
        {"\xf4\x90\x80\x80", U""},  // past U+10FFFF
        {"\xd8\xa7\xd8\xa8", U"\u0627\u0628"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_to_utf32(c.in), c.out) << c.in;
    EXPECT_EQ(utf32_to_utf8(U"\u0627\U0001F600a"),
              "\xd8\xa7\xf0\x9f\x98\x80"
              "a");
}

}  // namespace
}  // namespace bv
