/*
 * Checks the raw content fields of the weapon panel's components without running them.
 * price_problems() picks the rules by type name, fills gaps from a default-built component and
 * collects messages in a list; it does not stop at the first problem. Prices are indexed by level
 * or weapon number from 1, which is why a list needs one entry more than the highest number it
 * prices.
 */
#include "game/armory/price_rules.h"

#include "game/armory/clip_size_controller.h"
#include "game/armory/inventory.h"
#include "game/armory/weapon_selection.h"

namespace game {
namespace {

// A field that is absent or not a whole number gives the fallback.
int int_or(const bv::Json& fields, const char* key, int fallback) {
    auto it = fields.find(key);
    return it != fields.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// An absent field, or one that is not a list, counts as 0 entries.
std::size_t size_of(const bv::Json& fields, const char* key) {
    auto it = fields.find(key);
    return it != fields.end() && it->is_array() ? it->size() : 0;
}

// Entries `first` to `last` of the list must be whole numbers above 0.
void check_prices(const bv::Json& fields, const char* key, int first, int last, const char* what,
                  std::vector<std::string>& out) {
    const std::string name(key);
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_array()) {
        // A missing list matters only when something needs a price: with final_value 0 the range
        // is 1 to 0, so nothing is reported.
        if (last >= first)
            out.push_back(name + ": missing; " + what + " 1 to " + std::to_string(last) + " need prices");
        return;
    }
    const bv::Json& list = *it;
    // Three entries end at index 2, so a last level of 3 is reported until the list has four.
    if (static_cast<int>(list.size()) <= last)
        out.push_back(name + ": has " + std::to_string(list.size()) + " entries; " + what + " " + std::to_string(last) +
                      " needs index " + std::to_string(last));
    // Stops at the end of a short list, so the entries that do exist are still checked after the
    // length problem is reported.
    for (int i = first; i <= last && i < static_cast<int>(list.size()); ++i) {
        const bv::Json& p = list[static_cast<std::size_t>(i)];
        const std::string at = name + "[" + std::to_string(i) + "]: ";
        if (!p.is_number()) {
            out.push_back(at + "not a number");
        } else if (!p.is_number_integer()) {
            // Reached by numbers such as 150.5, which the components could not hold in their int
            // price lists.
            out.push_back(at + p.dump() + " is not a whole number of coins");
        } else if (p.get<long long>() <= 0) {
            out.push_back(at + p.dump() + " coins: a price must be above 0");
        }
    }
}

void check_levels(const bv::Json& f, int initial, int final_level, std::vector<std::string>& out) {
    if (final_level < 0) out.push_back("final_value " + std::to_string(final_level) + ": below 0");
    // With final_value 3, initial values 0 to 3 pass and 4 is reported.
    if (initial < 0 || initial > final_level)
        out.push_back("initial_value " + std::to_string(initial) + ": outside 0 to final_value " +
                      std::to_string(final_level));
    // A stored level below the initial one is still offered the next level, so every level
    // from 1 up is priced.
    check_prices(f, "upgrade_prices", 1, final_level, "level", out);
}

}  // namespace

// Keep these names in step with the branches of price_problems(); a type listed only here would
// get an empty result.
bool has_price_rules(std::string_view type_name) {
    return type_name == "weapon_selection" || type_name == "inventory" || type_name == "clip_size_controller";
}

std::vector<std::string> price_problems(std::string_view type_name, const bv::Json& f) {
    std::vector<std::string> out;
    if (type_name == "weapon_selection") {
        // Built only for its member initialisers, so a default changed in the header changes this
        // check too.
        const weapon_selection defaults;
        const int total = int_or(f, "total_weapons", defaults.total_weapons);
        if (total < 1) out.push_back("total_weapons " + std::to_string(total) + ": there must be a weapon");
        const std::size_t displays = size_of(f, "guns");
        // Three weapons need four entries, matching weapon_selection::has_display, which accepts
        // numbers from 1 to the list's size minus 1.
        if (static_cast<int>(displays) != total + 1)
            out.push_back("guns: names " + std::to_string(displays) + " entries; total_weapons " +
                          std::to_string(total) + " needs " + std::to_string(total + 1) + " (entry 0 holds none)");
        check_prices(f, "weapon_prices", 1, total, "weapon", out);
    } else if (type_name == "inventory") {
        const inventory defaults;
        auto name = f.find("inventory_name");
        // A missing or non-text name fails the check below, since it cannot match one of the three
        // stats.
        const std::string stat = name != f.end() && name->is_string() ? name->get<std::string>() : "";
        if (stat != "clipsize" && stat != "damage" && stat != "zoom")
            out.push_back("inventory_name '" + stat + "': the rifle reads clipsize, damage and zoom");
        check_levels(f, int_or(f, "initial_value", defaults.initial_value),
                     int_or(f, "final_value", defaults.final_value), out);
    } else if (type_name == "clip_size_controller") {
        const clip_size_controller defaults;
        check_levels(f, int_or(f, "initial_value", defaults.initial_value),
                     int_or(f, "final_value", defaults.final_value), out);
    }
    return out;
}

}  // namespace game
