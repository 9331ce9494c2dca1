// The rules the weapon panel's authored prices must meet: every price that can be charged is a
// whole number above 0 (a price of 0 or less would give the item away), each list reaches the
// highest level or weapon it prices, and the weapon displays match `total_weapons`.
// `brenvale check` reports them; the components refuse such a price at run time too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"

namespace game {

// True for the component types these rules cover.
[[nodiscard]] bool has_price_rules(std::string_view type_name);
// What is wrong with one such component's content fields (its defaults stand in for what they
// leave out), one line per problem, each starting with the field's name.
[[nodiscard]] std::vector<std::string> price_problems(std::string_view type_name, const bv::Json& fields);

}  // namespace game
