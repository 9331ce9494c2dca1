// Reading what the promotion server and the country service send back. Replies are outside
// input: every piece is checked before the feed stores it, and a reply that does not look like
// what was asked for is refused whole, so the house ads keep their fallbacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::promotion {

// Longest entry kept from a list; longer ones make the list refused.
inline constexpr std::size_t kMaxEntryChars = 512;
inline constexpr std::size_t kMaxNameChars = 64;
inline constexpr std::size_t kMaxCountryChars = 64;

// Splits on ',' and, when `on_lines`, on line breaks too ("\n", and "\r" so that CRLF files read
// the same); empty entries are dropped. Nullopt for a body that is not text (NUL or other
// control bytes outside the separators) or that holds an entry over kMaxEntryChars.
[[nodiscard]] std::optional<std::vector<std::string>> split_list(std::string_view body, bool on_lines);

// A store or web link the game may hand to the URL opener: https, market or itms-apps, no
// spaces or control characters.
[[nodiscard]] bool is_store_link(std::string_view entry);
// A display name: printable, at most kMaxNameChars bytes.
[[nodiscard]] bool is_display_name(std::string_view entry);

// The country service's reply: a JSON object whose `member` holds the country's name (or, when
// that member is missing, whose second member does). Nullopt for anything else, or for a name that
// is empty, too long or holds characters no country name has.
[[nodiscard]] std::optional<std::string> parse_country_reply(std::string_view body, std::string_view member);

}  // namespace game::promotion
