/*
 * Puts the price on the item's label and checks authored fields before they are used as a
 * component. problems() sends each field through whole_positive(), which answers with an empty
 * string for a good value and otherwise with the first reason it fails, so a field gives at most
 * one line.
 */
#include "game/store/purchase_meta.h"

#include <cmath>
#include <limits>

#include "engine/world/ui/text.h"
#include "game/level/scene_lookup.h"

namespace game {

BV_DEFINE_COMPONENT(purchase_meta)

void purchase_meta::describe(bv::Describe<purchase_meta>& d) {
    d.field("text_label", &purchase_meta::text_label);
    d.field("number_of_items", &purchase_meta::number_of_items);
    d.field("price", &purchase_meta::price);
}

void purchase_meta::start() {
    if (text_label) set_label(text_label, std::to_string(price));
}

namespace {

// A whole number from 1 to the largest int, or the reason it is not.
std::string whole_positive(const bv::Json& fields, const char* key, const char* what) {
    auto it = fields.find(key);
    if (it == fields.end()) return std::string("'") + key + "': missing: " + what + " must be set";
    if (!it->is_number()) return std::string("'") + key + "': not a number";
    // Read as a double so that a bad number is judged as written, not cut to an int first: 2.5
    // differs from its floor 2 and is refused as not whole, while 3000000000 is whole and is
    // refused by the comparison with the largest int.
    const double v = it->get<double>();
    if (!std::isfinite(v) || v != std::floor(v))
        return std::string("'") + key + "': " + it->dump() + " is not a whole number";
    if (v <= 0) return std::string("'") + key + "': " + it->dump() + ": " + what + " must be above 0";
    if (v > std::numeric_limits<int>::max()) return std::string("'") + key + "': " + it->dump() + " is too large";
    return {};
}

}  // namespace

// Price faults come before pack size faults, and an empty list means the item is valid.
std::vector<std::string> purchase_meta::problems(const bv::Json& fields) {
    std::vector<std::string> out;
    for (std::string line : {whole_positive(fields, "price", "the price in coins"),
                             whole_positive(fields, "number_of_items", "the pack size")})
        if (!line.empty()) out.push_back(std::move(line));
    return out;
}

}  // namespace game
