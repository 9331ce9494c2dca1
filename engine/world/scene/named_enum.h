// Engine enums that content names by word ("solid_color", "filled") rather than by number, so
// scene files stay readable and a reordered enum cannot silently change old content.
// An enum E opts in with an ADL-visible `enum_names(E)` and BV_NAMED_ENUM_CODEC(E).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/codec.h"

namespace bv {

template <class E>
[[nodiscard]] std::string_view enum_name(E value) {
    const std::span<const std::string_view> names = enum_names(E{});
    const auto i = static_cast<std::size_t>(value);
    return i < names.size() ? names[i] : std::string_view("?");
}

template <class E>
[[nodiscard]] std::optional<E> parse_enum(std::string_view text) {
    const std::span<const std::string_view> names = enum_names(E{});
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) return static_cast<E>(i);
    return std::nullopt;
}

template <class E>
struct NamedEnumCodec {
    static void read(const Json& j, E& v, LoadContext&) {
        std::optional<E> parsed = j.is_string() ? parse_enum<E>(j.get<std::string>()) : std::nullopt;
        if (!parsed) {
            std::string expected;
            for (std::string_view n : enum_names(E{}))
                expected += (expected.empty() ? "\"" : ", \"") + std::string(n) + "\"";
            throw ContentError("expected one of " + expected + ", got " + json_excerpt(j));
        }
        v = *parsed;
    }
    static Json write(const E& v) { return std::string(enum_name(v)); }
};

}  // namespace bv

// After the enum and its enum_names(), at namespace bv scope.
#define BV_NAMED_ENUM_CODEC(E) \
    template <>                \
    struct Codec<E> : NamedEnumCodec<E> {};
