// Numbers, nesting and quoted values in content files: every refusal names the file, the
// object path and the field, and quotes at most a short piece of what it refuses. Files are
// written on the fly into a scratch root.
#include "engine/content/description.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/content/content.h"
#include "engine/world/scene/scene_assets.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// Reads content with a bare Content and no Engine: the refusals come from reading, so nothing is
// instantiated here.
class ScratchContent : public ::testing::Test {
protected:
    ScratchContent() {
        // The process id keeps test processes that run at the same time in separate directories.
        // Tests within one process reuse the name, which works because the destructor removes the
        // tree.
        root_ = fs::path(::testing::TempDir()) / ("bv_description_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "materials");
        register_scene_assets(content_);
        content_.add_root(root_);
    }
    ~ScratchContent() override { fs::remove_all(root_); }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. The folder must exist already, as an ofstream creates none.
    void write(const std::string& relative, const std::string& text) { std::ofstream(root_ / relative) << text; }

    // A scene of one object "/A" holding `object_keys` and one component.
    void write_scene(const std::string& name, const std::string& object_keys, const std::string& component) {
        // object_keys is pasted straight after the name, so it must be empty or start with a
        // comma. component goes inside the array brackets: it may be empty or hold several
        // components separated by commas.
        write("scenes/" + name + ".json",
              R"({"objects": [{"name": "A")" + object_keys + R"(, "components": [)" + component + "]}]}");
    }

    // The message of the refusal, or "" when the scene was accepted.
    std::string refusal(const std::string& name) {
        // Other exception types pass through and fail the test, so a refusal counts only when it
        // is a ContentError.
        try {
            (void)content_.read_scene(name);
        } catch (const ContentError& e) {
            return e.what();
        }
        return {};
    }

    fs::path root_;
    Content content_;
};

TEST_F(ScratchContent, NumbersOutsideTheirTypeAreRefusedWithFileObjectAndField) {
    struct Case {
        const char* name;
        std::string object_keys;
        std::string component;
        std::string expected;  // after "scenes/NAME.json: /A: "
    };
    // 4294967305 is 2^32 + 9 and would turn into a plausible 9 if cut to 32 bits; -2147483649 is
    // one below the smallest int. 1e300 and 1e308 fit a double but not a float, whose largest
    // value is about 3.4e38. In a vector the refusal adds the element's index, so [1] is y.
    const Case cases[] = {
        {"int_wraps", "", R"({"type": "Text", "fields": {"font_size": 4294967305}})",
         "component Text: field 'font_size': the int 4294967305 is out of range"},
        {"int_negative", "", R"({"type": "Text", "fields": {"font_size": -2147483649}})",
         "component Text: field 'font_size': the int -2147483649 is out of range"},
        {"float_too_big", "", R"({"type": "RigidBody", "fields": {"mass": 1e300}})",
         "component RigidBody: field 'mass': the number 1e+300 is out of range for a float"},
        {"position_huge", R"(, "position": [0, 1e308, 0])", "",
         "'position': a 3-vector [1]: the number 1e+308 is out of range for a float"},
        {"negative_mass", "", R"({"type": "RigidBody", "fields": {"mass": -1}})",
         "component RigidBody: 'mass': -1: cannot be negative"},
        {"negative_box", "", R"({"type": "BoxCollider", "fields": {"size": [1, -2, 1]}})",
         "component BoxCollider: 'size': [1,-2,1]: cannot be negative"},
        {"negative_radius", "", R"({"type": "SphereCollider", "fields": {"radius": -0.5}})",
         "component SphereCollider: 'radius': -0.5: cannot be negative"},
        {"negative_scale", R"(, "scale": [1, 1, -1])", "", "'scale': [1,1,-1]: a scale cannot be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_scene(c.name, c.object_keys, c.component);
        const std::string why = refusal(c.name);
        const std::string where = shown_path(root_ / "scenes" / (std::string(c.name) + ".json")) + ": /A: ";
        EXPECT_NE(why.find(where + c.expected), std::string::npos) << why;
    }
    // The edges themselves are fine.
    write_scene(
        "edges", R"(, "scale": [0, 0, 0], "position": [3.4e38, -3.4e38, 0])",
        R"({"type": "Text", "fields": {"font_size": 2147483647}}, {"type": "RigidBody", "fields": {"mass": 0}})");
    // 2147483647 is the largest int and 3.4e38 lies just under the largest float. Zero passes for
    // scale and mass because the refusals above concern negative values.
    EXPECT_EQ(refusal("edges"), "");
}

// The parser refuses such a number itself; the refusal still says where it stands.
TEST_F(ScratchContent, NumberBeyondADoubleNamesTheFileAndWhereItStands) {
    // 1e400 is beyond the largest double, about 1.8e308, so unlike 1e300 it never becomes a value
    // that a field check could look at.
    write("scenes/overflow.json", R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})");
    const std::string why = refusal("overflow");
    EXPECT_NE(why.find(shown_path(root_ / "scenes/overflow.json") + ": /objects/0/position/1: "), std::string::npos)
        << why;
    // The place is a path of keys and indexes into the JSON text, not the object path "/A" that
    // field refusals give.
    EXPECT_NE(why.find("number overflow parsing '1e400'"), std::string::npos) << why;
    write_scene("overflow_field", "", R"({"type": "Text", "fields": {"font_size": -1e999}})");
    EXPECT_NE(refusal("overflow_field").find("/objects/0/components/0/fields/font_size: "), std::string::npos)
        << refusal("overflow_field");
}

TEST_F(ScratchContent, DeeplyNestedValuesAreRefusedBeforeTheyCanExhaustTheStack) {
    // nested(3) gives "[[[]]]": valid JSON at any depth, so depth is the one thing left to refuse.
    auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    };
    struct Case {
        const char* name;
        int depth;
        const char* expected;
    };
    // Two limits are at work. A depth of 200 passes the file limit of 16384 and meets the field
    // limit of 64, so the object and field are named; 100000 already fails the file limit, whose
    // message names no object.
    const Case cases[] = {
        {"field_deep", 200, "/A: component Text: 'text': the value nests deeper than 64 levels"},
        {"file_deep", 100000, ": values nest deeper than 16384 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_scene(c.name, "", R"({"type": "Text", "fields": {"text": )" + nested(c.depth) + "}}");
        const std::string why = refusal(c.name);
        EXPECT_NE(why.find(c.expected), std::string::npos) << why;
    }
    // The render block has the same limit of 64 as a component field, and 100 exceeds it.
    write("scenes/render_deep.json", R"({"objects": [], "render": {"fog": )" + nested(100) + "}}");
    EXPECT_NE(refusal("render_deep").find("'render': the value nests deeper than 64 levels"), std::string::npos);
    // Brackets inside strings are text, not nesting.
    write_scene("brackets_in_text", "",
                R"({"type": "Text", "fields": {"text": ")" + std::string(20000, '[') + R"("}})");
    // 20000 brackets are more than the file limit of 16384, so a depth count that looked inside
    // quotes would refuse this scene.
    EXPECT_EQ(refusal("brackets_in_text"), "");
}

TEST_F(ScratchContent, RefusalsQuoteAShortExcerptOfLongValues) {
    const std::string long_text(100000, 'z');
    struct Case {
        const char* name;
        std::string component;
    };
    // The long text stands in turn as a type name, a key and a value of the wrong type, since each
    // is quoted by a different refusal.
    const Case cases[] = {
        {"long_type", R"({"type": ")" + long_text + R"("})"},
        {"long_key", R"({"type": "Text", ")" + long_text + R"(": 1})"},
        {"long_string_for_int", R"({"type": "Text", "fields": {"font_size": ")" + long_text + R"("}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_scene(c.name, "", c.component);
        const std::string why = refusal(c.name);
        ASSERT_FALSE(why.empty());
        EXPECT_LT(why.size(), 400u) << why.substr(0, 400);
        // The count is matched by its first digits, which fits 100000 as well as 100002, the
        // length with the two quotes included.
        EXPECT_NE(why.find("zzz... (1000"), std::string::npos) << why.substr(0, 400);
    }
}

TEST_F(ScratchContent, UnknownShaderNamesAreRefused) {
    write("materials/odd.json", R"({"shader": "standart", "color": [1, 0, 0]})");
    write("materials/fine.json", R"({"shader": "particle"})");
    try {
        (void)content_.load_asset("material", "odd");
        // ADD_FAILURE records a failure without throwing, so the handler below does not run after
        // it.
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("odd.json: 'shader': unknown shader \"standart\""), std::string::npos)
            << e.what();
    }
    EXPECT_NE(content_.load_asset("material", "fine"), nullptr);
}

TEST(Excerpt, CutsOnCharacterBoundariesAndShowsOddBytes) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string shown;
    };
    // The limit counts bytes of the input and leaves out the added "..." and size. In the accented
    // case the letter takes bytes 4 and 5, so a limit of 4 would split it and the cut moves back
    // to 3; the whole text is 3 + 2 + 8 = 13 bytes. The literal is broken after \x01 because a hex
    // escape would take the following c as another digit. The last case encodes a surrogate, which
    // is not valid UTF-8, so each of its bytes becomes a question mark.
    const Case cases[] = {
        {"short", 48, "short"},
        {std::string(60, 'a'), 10, "aaaaaaaaaa... (60 bytes)"},
        {"caf\xc3\xa9 au lait", 4, "caf... (13 bytes)"},  // the two-byte letter does not fit
        {"a\nb\x01"
         "c",
         48, "a?b?c"},
        {"\xff\xfe ok", 48, "?? ok"},
        {"\xed\xa0\x80", 48, "???"},
    };
    for (const Case& c : cases) EXPECT_EQ(excerpt(c.text, c.max), c.shown) << c.text;
    // The three expected bytes are U+FFFD, the replacement character, between the quotes of a JSON
    // string.
    EXPECT_EQ(json_excerpt(Json(std::string("\xff"))), "\"\xef\xbf\xbd\"");  // replaced, never thrown
    EXPECT_EQ(json_excerpt(Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9})), "an array of 9");
}

}  // namespace
}  // namespace bv
