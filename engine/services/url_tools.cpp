/*
 * Takes links apart and answers questions about them: their parts, a query value, whether they may
 * be opened, which package they name. parse_url tries the plain https reader first and turns to
 * libcurl only when that declines, so both must give equal parts for the same link. The other link
 * functions build on parse_url and treat a failed parse as a refusal or as no value. Queries stay
 * percent-encoded until query_parameter has split them, so an encoded '&' or '=' cannot act as a
 * separator.
 */
#include "engine/services/url_tools.h"

#include "engine/services/url_opener.h"

#include "engine/services/curl_library.h"

#include <algorithm>
#include <memory>

namespace bv {

namespace {

// Only once parse_url() has found it.
[[nodiscard]] const CurlFunctions& loaded_curl() { return *curl_functions(); }

// These deleters call through the loaded curl functions, so an owning pointer may be filled only
// after curl_functions() has returned non-null. unique_ptr skips them for a null pointer.
struct UrlDeleter {
    void operator()(CURLU* u) const { loaded_curl().curl_url_cleanup(u); }
};
struct TextDeleter {
    void operator()(char* p) const { loaded_curl().curl_free(p); }
};

// An absent part and a failed read both come back empty. The text belongs to curl, so it is copied
// out and then released through curl_free.
[[nodiscard]] std::string part(CURLU* u, CURLUPart which) {
    char* raw = nullptr;
    if (loaded_curl().curl_url_get(u, which, &raw, 0) != CURLUE_OK || !raw) return {};
    const std::unique_ptr<char, TextDeleter> owned(raw);
    return std::string(raw);
}

// Gives -1 for a character that is no hex digit, which decode tests before using the value.
[[nodiscard]] int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte; a broken escape is kept as it stands.
[[nodiscard]] std::string decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
            // For "%2F" this is 2 * 16 + 15 = 47, a '/'. Skipping two here plus the loop's own
            // step passes the whole escape.
            out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

[[nodiscard]] bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
[[nodiscard]] bool is_digit(char c) { return c >= '0' && c <= '9'; }

[[nodiscard]] bool is_lower_letter(char c) { return c >= 'a' && c <= 'z'; }
[[nodiscard]] bool is_unreserved(char c) {
    return is_letter(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

// Nullopt here is no verdict on the link, since parse_url then asks libcurl. When widening the
// accepted form, admit only text that libcurl would return unchanged, or the two readers will
// disagree.
std::optional<ParsedUrl> parse_plain_url(std::string_view url) {
    constexpr std::string_view kStart = "https://";
    constexpr std::size_t kMaxHost = 253, kMaxLabel = 63;
    if (!url.starts_with(kStart) || url.size() > kMaxLinkBytes) return std::nullopt;
    std::string_view rest = url.substr(kStart.size());
    // With neither '/' nor '?' the search gives npos, which min turns into the full length, so the
    // whole rest is the host.
    const std::size_t host_end = std::min(rest.find_first_of("/?"), rest.size());
    const std::string_view host = rest.substr(0, host_end);
    if (host.empty() || host.size() > kMaxHost) return std::nullopt;
    // Labels of [a-z0-9-]; a last label starting with a letter keeps out numeric addresses,
    // which the parser rewrites ("127.1" is 127.0.0.1).
    std::size_t label = 0;
    // Runs one step past the end so that the last label is checked like the others; "a..b" and
    // "a.com." both fail on an empty label.
    for (std::size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (label == 0 || label > kMaxLabel) return std::nullopt;
            label = 0;
        } else if (is_lower_letter(host[i]) || is_digit(host[i]) || host[i] == '-') {
            ++label;
        } else {
            return std::nullopt;
        }
    }
    // The index is valid because the loop has refused empty labels: in "a.com" the last dot is at
    // 1, so the character at 2, 'c', is tested.
    if (!is_lower_letter(host[host.rfind('.') == std::string_view::npos ? 0 : host.rfind('.') + 1]))
        return std::nullopt;
    rest.remove_prefix(host_end);
    const std::size_t query_at = std::min(rest.find('?'), rest.size());
    const std::string_view path = rest.substr(0, query_at);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A segment like "." or ".." would be resolved away; a dot after a slash is left to curl.
        if (path[i] == '/' ? i + 1 < path.size() && path[i + 1] == '.' : !is_unreserved(path[i])) return std::nullopt;
    }
    ParsedUrl p;
    p.scheme = "https";
    p.host = std::string(host);
    p.path = path.empty() ? "/" : std::string(path);
    if (query_at < rest.size()) {
        const std::string_view query = rest.substr(query_at + 1);
        for (char c : query)
            if (!is_unreserved(c) && c != '=' && c != '&') return std::nullopt;
        p.query = std::string(query);
    }
    return p;
}

std::optional<ParsedUrl> parse_url(std::string_view url) {
    if (std::optional<ParsedUrl> plain = parse_plain_url(url)) return plain;
    return parse_url_by_curl(url);
}

std::optional<ParsedUrl> parse_url_by_curl(std::string_view url) {
    if (url.empty() || url.size() > kMaxLinkBytes) return std::nullopt;
    if (std::any_of(url.begin(), url.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        }))
        return std::nullopt;
    // Must come before the first loaded_curl() call, which dereferences this pointer.
    if (!curl_functions()) return std::nullopt;  // no libcurl: no URL passes
    const std::unique_ptr<CURLU, UrlDeleter> u(loaded_curl().curl_url());
    if (!u) return std::nullopt;
    // curl needs a terminated string, which a view does not promise. No NUL can cut the copy
    // short, as bytes up to 0x20 were refused above.
    const std::string text(url);
    // Store schemes are not curl's own; it parses them as generic URLs all the same.
    if (loaded_curl().curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    ParsedUrl p;
    p.scheme = part(u.get(), CURLUPART_SCHEME);
    std::transform(p.scheme.begin(), p.scheme.end(), p.scheme.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (p.scheme.empty()) return std::nullopt;
    p.host = part(u.get(), CURLUPART_HOST);
    p.path = part(u.get(), CURLUPART_PATH);
    p.query = part(u.get(), CURLUPART_QUERY);
    return p;
}

std::optional<std::string> query_parameter(std::string_view url, std::string_view key) {
    const std::optional<ParsedUrl> p = parse_url(url);
    if (!p) return std::nullopt;
    std::string_view q = p->query;
    while (!q.empty()) {
        const std::size_t amp = q.find('&');
        // For the last pair amp is npos, and substr then takes all that is left.
        const std::string_view pair = q.substr(0, amp);
        const std::size_t eq = pair.find('=');
        // The key is decoded too, so "%69d=x" matches "id". A key without '=' yields an empty
        // string, not nullopt, and only the first '=' splits: "id=a=b" gives "a=b".
        if (decode(pair.substr(0, eq)) == key)
            return eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        q.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

bool is_package_name(std::string_view text) {
    if (text.empty() || text.size() > 255) return false;
    int parts = 0;
    std::size_t start = 0;
    // The bound includes the end so that a trailing dot is caught: for "a." start becomes 2, the
    // piece is empty and the name is refused.
    while (start <= text.size()) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        const std::string_view piece = text.substr(start, dot - start);
        if (piece.empty() || !is_letter(piece.front())) return false;
        for (char c : piece)
            if (!is_letter(c) && !is_digit(c) && c != '_') return false;
        ++parts;
        start = dot + 1;
    }
    return parts >= 2;
}

std::string url_encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (is_letter(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // The unsigned value keeps both table indexes within 0 to 15 for bytes from 0x80 up. A
            // space becomes "%20" and '+' becomes "%2B", so decode restores both.
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// The https test reads the original text because the parsed parts no longer show how many slashes
// stood there; the size test comes before url[8] is read.
bool is_openable_link(std::string_view url) {
    const std::optional<ParsedUrl> p = parse_url(url);
    if (!p) return false;
    // The parser forgives "https:///x" and "https:x"; a web link the game opens names its host.
    if (p->scheme == "https") return !p->host.empty() && url.size() > 8 && url.substr(6, 2) == "//" && url[8] != '/';
    return std::find(std::begin(kStoreLinkSchemes), std::end(kStoreLinkSchemes), p->scheme) !=
           std::end(kStoreLinkSchemes);
}

std::optional<std::string> package_of_link(std::string_view url) {
    // The first key present decides: if `id` is there but is no package name, the answer is
    // nullopt and `p` is not tried.
    for (std::string_view key : {"id", "p"})
        if (std::optional<std::string> v = query_parameter(url, key)) return is_package_name(*v) ? v : std::nullopt;
    return std::nullopt;
}

}  // namespace bv
