// Process-wide statics of the game: plain static members registered with their program-start
// value, so that reset_process_statics() puts every one back (tests) and dumps can show them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/codec.h"

namespace bv {

struct StaticEntry {
    std::string name;
    std::function<void()> reset;
    std::function<Json()> write;
};

void add_static(StaticEntry entry);

// Registers `variable` under `name` ("GameManager.level_no") with its current value as start value.
template <class M>
void register_static(std::string_view name, M* variable) {
    M start = *variable;
    add_static(StaticEntry{std::string(name), [variable, start] { *variable = start; },
                           [variable] { return Codec<M>::write(*variable); }});
}

// Puts every registered static back to its start value.
void reset_process_statics();

// {"GameManager.level_no": 1, ...}, sorted by name.
[[nodiscard]] Json dump_process_statics();

}  // namespace bv
