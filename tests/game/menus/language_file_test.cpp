// The language file format: what is accepted and what is refused with a reason.
#include "game/menus/language_file.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Four elements give three texts, because the repeated PLAY keeps its first value. Element names
// do not matter, as text and word are both accepted. Entities are decoded in keys as well as
// values, the XML comment is skipped, and an empty element is stored as an empty string.
TEST(LanguageFile, ReadsIdNameAndKeyedTexts) {
    std::string why;
    const std::optional<LanguageFile> f = parse_language_file(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Language ID=\"5\" LANG=\"Arabic\">"
        "<text key=\"PLAY\">العب</text><word key=\"A &amp; B\">x &lt; y</word><!-- note -->"
        "<text key=\"PLAY\">second</text><text key=\"EMPTY\"/></Language>",
        &why);
    ASSERT_TRUE(f) << why;
    EXPECT_EQ(f->id, 5);
    EXPECT_EQ(f->name, "Arabic");
    EXPECT_EQ(f->texts.size(), 3u);
    EXPECT_EQ(f->texts.at("PLAY"), "العب");  // the first of a repeated key
    EXPECT_EQ(f->texts.at("A & B"), "x < y");
    EXPECT_EQ(f->texts.at("EMPTY"), "");
}

// The ID must be a whole number from end to end: "1x" is refused despite its leading digit, and
// 99999999999 does not fit a 32-bit int. Only a fragment of the reason is compared, so the wording
// around it may change.
TEST(LanguageFile, RefusesWhatIsNotALanguageFile) {
    struct Case {
        const char* xml;
        const char* reason;
    };
    const Case cases[] = {
        {"", "not XML"},
        {"<Language ID=\"1\"><text key=\"a\">b</text>", "not XML"},
        {"<Lang ID=\"1\"/>", "root"},
        {"<Language LANG=\"x\"/>", "ID"},
        {"<Language ID=\"one\"/>", "ID"},
        {"<Language ID=\"1x\"/>", "ID"},
        {"<Language ID=\"99999999999\"/>", "ID"},
        {"<Language ID=\"1\"><text>no key</text></Language>", "no key"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(parse_language_file(c.xml, &why)) << c.xml;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.xml << ": " << why;
    }
}

}  // namespace
}  // namespace game
