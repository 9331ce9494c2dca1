// Store prices as authored: `brenvale check` refuses a price or pack size that is not a whole
// number above 0, naming the file and the button; the shipped prices pass.
#include "game/store/purchase_meta.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/check.h"
#include "engine/core/codec.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The result points into `o` itself, so an edit made through it changes the scene that is written
// back. The first child of that name wins, and null means there is none.
bv::Json* child(bv::Json& o, const std::string& name) {
    for (bv::Json& c : o["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

// The purchase_meta fields of the first medic pack's buy button in the menu's store.
bv::Json& medic_pack_price(bv::Json& scene) {
    for (bv::Json& o : scene["objects"]) {
        if (o["name"] != "Menu") continue;
        bv::Json* buy = child(*child(*child(o, "StorePanel"), "Box"), "Buy0");
        for (bv::Json& c : (*buy)["components"])
            if (c["type"] == "purchase_meta") return c["fields"];
    }
    // Reached when no Menu object carries the component at that path, so a changed scene layout
    // stops the test instead of leaving the edit without effect.
    throw std::runtime_error("no purchase_meta on /Menu/StorePanel/Box/Buy0");
}

TEST(purchase_meta, CheckRefusesPricesThatAreNotWholeCoinsAboveZero) {
    const fs::path shipped = fs::path(BV_SOURCE_DIR) / "content";
    // The process id keeps test runs going on at the same time out of each other's copy.
    const fs::path dir = fs::temp_directory_path() / ("bv_prices_" + std::to_string(getpid()));
    struct Case {
        const char* name;
        std::function<void(bv::Json&)> edit;
        const char* expected;  // part of the error line; empty: no error
    };
    // A price can fail by range or by type: 0 and -50 are ints that are not above 0, while 49.5 is
    // refused as a number that is no int.
    const Case cases[] = {
        {"shipped", [](bv::Json&) {}, ""},
        {"free", [](bv::Json& f) { f["price"] = 0; }, "'price': 0: the price in coins must be above 0"},
        {"paying out", [](bv::Json& f) { f["price"] = -50; }, "'price': -50: the price in coins must be above 0"},
        {"part of a coin", [](bv::Json& f) { f["price"] = 49.5; },
         "field 'price': expected an int, got a number (49.5)"},
        {"no price", [](bv::Json& f) { f.erase("price"); }, "'price': missing"},
        {"empty pack", [](bv::Json& f) { f["number_of_items"] = 0; }, "'number_of_items': 0: the pack size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new copy of the shipped content, so the edit of one case can't
        // show up in the next.
        fs::remove_all(dir);
        fs::copy(shipped, dir, fs::copy_options::recursive);
        const fs::path file = dir / "scenes" / "main_menu.json";
        std::ifstream in(file);
        bv::Json scene = bv::Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        in.close();
        c.edit(medic_pack_price(scene));
        // The unnamed stream is closed at the end of this statement, so the whole file is on disk
        // before the check reads it.
        std::ofstream(file) << scene.dump(1);
        const bv::CheckReport r = bv::check_content(dir);
        std::string all;
        for (const std::string& e : r.errors) all += e + "\n";
        // The shipped case is parsed and written back like the others, which shows that rewriting
        // the file causes no error by itself.
        if (std::string(c.expected).empty()) {
            EXPECT_TRUE(r.errors.empty()) << all;
            continue;
        }
        EXPECT_NE(all.find(std::string("scenes/main_menu.json: /Menu/StorePanel/Box/Buy0: component purchase_meta: ") +
                           c.expected),
                  std::string::npos)
            << all;
    }
    // With an error code, a failed clean-up doesn't throw and can't fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace game
