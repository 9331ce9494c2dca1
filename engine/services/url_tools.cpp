#include "engine/services/url_tools.h"

#include "engine/services/url_opener.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace bv {

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct TextDeleter {
    void operator()(char* p) const { curl_free(p); }
};

[[nodiscard]] std::string part(CURLU* u, CURLUPart which) {
    char* raw = nullptr;
    if (curl_url_get(u, which, &raw, 0) != CURLUE_OK || !raw) return {};
    const std::unique_ptr<char, TextDeleter> owned(raw);
    return std::string(raw);
}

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

}  // namespace

std::optional<ParsedUrl> parse_url(std::string_view url) {
    if (url.empty() || url.size() > kMaxLinkBytes) return std::nullopt;
    if (std::any_of(url.begin(), url.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        }))
        return std::nullopt;
    const std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u) return std::nullopt;
    const std::string text(url);
    // Store schemes are not curl's own; it parses them as generic URLs all the same.
    if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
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
        const std::string_view pair = q.substr(0, amp);
        const std::size_t eq = pair.find('=');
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
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

bool is_openable_link(std::string_view url) {
    const std::optional<ParsedUrl> p = parse_url(url);
    if (!p) return false;
    // The parser forgives "https:///x" and "https:x"; a web link the game opens names its host.
    if (p->scheme == "https") return !p->host.empty() && url.size() > 8 && url.substr(6, 2) == "//" && url[8] != '/';
    return std::find(std::begin(kStoreLinkSchemes), std::end(kStoreLinkSchemes), p->scheme) !=
           std::end(kStoreLinkSchemes);
}

std::optional<std::string> package_of_link(std::string_view url) {
    for (std::string_view key : {"id", "p"})
        if (std::optional<std::string> v = query_parameter(url, key)) return is_package_name(*v) ? v : std::nullopt;
    return std::nullopt;
}

}  // namespace bv
