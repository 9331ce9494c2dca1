// Reading and building the store and web links the game opens. Links reach the game from the
// promotion server and from content, so they are taken apart by libcurl's URL parser, never by
// cutting text at an '=': a package identifier is the decoded value of the `id` (or `p`) query
// parameter, checked to be a package name, and percent-encoded again when it goes into a link.
// Plain https links (parse_plain_url) are read to the same parts without loading libcurl, so that
// the content's own links do not bring it into runs that never go online.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bv {

struct ParsedUrl {
    std::string scheme;  // lower case
    std::string host;    // may be empty for store schemes ("market:?id=...")
    std::string path;
    std::string query;  // without the '?', still percent-encoded
};

// Links longer than this are not links anyone meant to open.
inline constexpr std::size_t kMaxLinkBytes = 2048;

// Nullopt for text that is not a URL with a scheme, is longer than kMaxLinkBytes, or holds
// spaces or control characters.
[[nodiscard]] std::optional<ParsedUrl> parse_url(std::string_view url);

// The parts of an https URL of the plainest form, as libcurl's parser gives them: "https://",
// a host of lower-case letters, digits and '-' in dot-separated labels (the last not a number),
// an optional path of letters, digits, '-', '.', '_', '~' and '/' with no segment starting with
// '.', and an optional query of those and '=', '&'. Nullopt for anything else, which is then
// libcurl's to judge.
[[nodiscard]] std::optional<ParsedUrl> parse_plain_url(std::string_view url);

// The same as parse_url, always through libcurl.
[[nodiscard]] std::optional<ParsedUrl> parse_url_by_curl(std::string_view url);

// The decoded value of the first `key`=value pair of the URL's query; nullopt when the URL does
// not parse or has no such pair.
[[nodiscard]] std::optional<std::string> query_parameter(std::string_view url, std::string_view key);

// An application package name: two or more dot-separated parts, each a letter followed by
// letters, digits or '_', at most 255 bytes ("com.brenvale.game").
[[nodiscard]] bool is_package_name(std::string_view text);

// Percent-encodes everything but the unreserved characters (letters, digits, '-', '.', '_', '~').
[[nodiscard]] std::string url_encode(std::string_view text);

// A link from outside the game that may be opened: an https URL with a host, or a link in one
// of the store schemes (market, itms-apps, amzn). javascript:, file:, intent:, data:, http: and
// everything else are refused.
[[nodiscard]] bool is_openable_link(std::string_view url);

// The promoted app's package identifier in a store link: the `id` query parameter (the Android
// store, and the https page of it) or `p` (the Amazon store), when it is a package name.
[[nodiscard]] std::optional<std::string> package_of_link(std::string_view url);

}  // namespace bv
