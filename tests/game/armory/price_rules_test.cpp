// The weapon panel's price rules: what `brenvale check` refuses in the authored prices (a price
// of 0 or less, one that is not a whole number, a list that stops short of the last level, weapon
// displays that do not match the weapon count), by the rule function and on a broken copy of the
// shipped menu.
#include "game/armory/price_rules.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/check.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Feeds wrong weapon prices to the checks at two levels and looks for the complaint each one
// should draw. The first test hands price_problems a component type and its fields as inline JSON.
// The second copies the content folder to a temporary place, uses fields_of to reach one component
// of the menu scene, changes a single price there and runs check_content on the copy. Both join
// the reported lines with joined and search that text for a fragment, so further problems beside
// the expected one do not fail a case.
[[nodiscard]] std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST(price_rules, EachAuthoringFaultIsNamedWithItsField) {
    struct Case {
        const char* name;
        const char* type;
        const char* fields;
        const char* expected;  // empty: no problem
    };
    // Index 0 stands for no purchase, so its price of 0 draws no complaint in the two accepted
    // rows, while a 0 at index 2 does. A list must reach the last level: with final_value 5 and
    // three prices the last index is 2, but index 5 is needed. In the same way total_weapons 3
    // needs four guns entries, because entry 0 is null.
    const Case cases[] = {
        {"row as shipped", "inventory",
         R"({"inventory_name": "zoom", "final_value": 3, "upgrade_prices": [0, 60, 150, 300]})", ""},
        {"free level", "inventory",
         R"({"inventory_name": "zoom", "final_value": 3, "upgrade_prices": [0, 60, 0, 300]})",
         "upgrade_prices[2]: 0 coins: a price must be above 0"},
        {"negative level", "inventory", R"({"inventory_name": "damage", "upgrade_prices": [0, 60, -5, 300]})",
         "upgrade_prices[2]: -5 coins"},
        {"fractional price", "inventory", R"({"inventory_name": "damage", "upgrade_prices": [0, 60, 12.5, 300]})",
         "upgrade_prices[2]: 12.5 is not a whole number"},
        {"price list short of the last level", "inventory",
         R"({"inventory_name": "zoom", "final_value": 5, "upgrade_prices": [0, 60, 150]})",
         "upgrade_prices: has 3 entries; level 5 needs index 5"},
        {"unknown stat", "inventory", R"({"inventory_name": "range", "upgrade_prices": [0, 1, 2, 3]})",
         "inventory_name 'range'"},
        {"initial above final", "clip_size_controller",
         R"({"initial_value": 4, "final_value": 3, "upgrade_prices": [0, 1, 2, 3]})",
         "initial_value 4: outside 0 to final_value 3"},
        {"pips without prices", "clip_size_controller", R"({})", "upgrade_prices: missing"},
        {"panel as shipped", "weapon_selection",
         R"({"total_weapons": 2, "guns": [null, "@/a", "@/b"], "weapon_prices": [0, 100, 500]})", ""},
        {"free weapon", "weapon_selection", R"({"guns": [null, "@/a", "@/b"], "weapon_prices": [0, 100, 0]})",
         "weapon_prices[2]: 0 coins"},
        {"weapon price as text", "weapon_selection",
         R"({"guns": [null, "@/a", "@/b"], "weapon_prices": [0, 100, "500"]})", "weapon_prices[2]: not a number"},
        {"displays and count disagree", "weapon_selection",
         R"({"total_weapons": 3, "guns": [null, "@/a", "@/b"], "weapon_prices": [0, 1, 2, 3]})",
         "guns: names 3 entries; total_weapons 3 needs 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops a case whose type has no rules, so that an empty problem list means accepted
        // fields and not a type that was never covered.
        ASSERT_TRUE(has_price_rules(c.type));
        const std::vector<std::string> problems = price_problems(c.type, bv::Json::parse(c.fields));
        // Accepted fields need their own branch: a search for an empty fragment succeeds in any
        // text, so the other branch would pass whatever was reported.
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(problems.empty()) << joined(problems);
        } else {
            EXPECT_NE(joined(problems).find(c.expected), std::string::npos) << joined(problems);
        }
    }
    // A component type without prices must be left alone by the rules.
    EXPECT_FALSE(has_price_rules("Gun"));
}

// The fields of the first component of that type in a scene document.
bv::Json* fields_of(bv::Json& node, const std::string& type) {
    // A node is tested before its children and the search ends at the first match. The result
    // points into the document passed in, so a write through it changes that document, and it is
    // valid just as long as the document is.
    if (node.is_object()) {
        // A component's "type" is its type name; a field of that name (a counter's) is a number.
        if (auto t = node.find("type"); t != node.end() && t->is_string() && *t == type && node.contains("fields"))
            return &node["fields"];
        // Every value is searched, not just known keys, so the component is found however deep its
        // object sits in the scene.
        for (auto& [key, child] : node.items())
            if (bv::Json* found = fields_of(child, type)) return found;
    } else if (node.is_array()) {
        for (bv::Json& child : node)
            if (bv::Json* found = fields_of(child, type)) return found;
    }
    // Reached for plain values and for branches without a match. Callers must check for null
    // before writing.
    return nullptr;
}

TEST(price_rules, CheckRefusesAFreeOrFractionalPriceInTheShippedMenu) {
    const fs::path shipped = fs::path(BV_SOURCE_DIR) / "content";
    // The process id keeps test processes running at the same time out of each other's copy.
    const fs::path dir = fs::temp_directory_path() / ("bv_price_rules_" + std::to_string(getpid()));
    struct Case {
        const char* type;
        const char* field;
        int index;
        // Held as JSON so that one table can carry both whole prices and 12.5 without rounding.
        bv::Json price;
        const char* expected;
    };
    // The fractional price is expected with another wording than in the rule test: here the
    // complaint is about the field's type, an int being expected at [3], and not about a price
    // rule.
    const Case cases[] = {
        {"weapon_selection", "weapon_prices", 2, 0, "component weapon_selection: weapon_prices[2]: 0 coins"},
        {"inventory", "upgrade_prices", 2, -10, "component inventory: upgrade_prices[2]: -10 coins"},
        {"inventory", "upgrade_prices", 3, 12.5, "component inventory: field 'upgrade_prices': [3]: expected an int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case starts from an unbroken copy. The old one has to go first, since a recursive
        // copy without an overwrite option fails on files that already exist.
        fs::remove_all(dir);
        fs::copy(shipped, dir, fs::copy_options::recursive);
        const fs::path menu = dir / "scenes" / "main_menu.json";
        bv::Json scene;
        {
            // The inner block closes the reading stream before the same file is opened for
            // writing.
            std::ifstream in(menu);
            scene = bv::Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        }
        bv::Json* fields = fields_of(scene, c.type);
        ASSERT_NE(fields, nullptr);
        (*fields)[c.field][static_cast<std::size_t>(c.index)] = c.price;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the check reads it.
        std::ofstream(menu) << scene.dump(1);
        const bv::CheckReport r = bv::check_content(dir);
        std::string all;
        for (const std::string& e : r.errors) all += e + "\n";
        EXPECT_NE(all.find(c.expected), std::string::npos) << all;
        // The report must also lead the content author to the scene file, not just to the
        // component and field.
        EXPECT_NE(all.find("main_menu.json"), std::string::npos) << all;
        if (all.empty()) ADD_FAILURE() << "nothing reported";
    }
    // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace game
