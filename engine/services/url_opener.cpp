/*
 * Decides whether a URL may go to the system's opener and passes it on. open_url takes the scheme
 * from url_scheme, compares it with the lower-case list in allowed_, then runs checks on size,
 * characters and shape, and the first one that fails supplies the logged reason. A URL that passes
 * goes to the trace, to opened_ and last to the backend. Looking the opener up through url_opener
 * attaches the engine; without an engine the trace step is skipped.
 */
#include "engine/services/url_opener.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {

std::vector<std::string> UrlOpener::default_schemes() {
    std::vector<std::string> schemes{"https"};
    for (std::string_view s : kStoreLinkSchemes) schemes.emplace_back(s);
    return schemes;
}

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
[[nodiscard]] char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
[[nodiscard]] bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
[[nodiscard]] bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Control characters and spaces have no place in a URL and can split one into two commands
// on their way to the system's opener.
[[nodiscard]] bool has_unsafe_characters(std::string_view url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// Store and web links are short; a longer text is not a link anyone meant to open.
constexpr std::size_t kMaxUrlBytes = 2048;

// Non-ASCII text must be well-formed UTF-8 before it reaches the trace and the system.
[[nodiscard]] bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80                   ? 1
                              : (c >= 0xc2 && c <= 0xdf) ? 2
                              : (c >= 0xe0 && c <= 0xef) ? 3
                              : (c >= 0xf0 && c <= 0xf4) ? 4
                                                         : 0;
        // Zero marks a byte that cannot start a sequence. The size test keeps the loop below
        // inside the text: a lone 0xc3 at the end needs two bytes and is refused.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        const auto c1 = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0;
        // The second byte has a narrower range after these lead bytes: this rules out overlong
        // forms (0xe0, 0xf0), surrogates (0xed) and code points above U+10FFFF (0xf4).
        if ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0) || (c == 0xf0 && c1 < 0x90) ||
            (c == 0xf4 && c1 >= 0x90))
            return false;
        i += n;
    }
    return true;
}

// For log lines: a scheme-like prefix of the text, short and printable, whatever it holds.
[[nodiscard]] std::string shown_scheme(std::string_view url) {
    std::string out;
    // Without a ':' the whole text is taken, so the cut at 24 characters is what bounds the log
    // line.
    for (char c : url.substr(0, url.find(':'))) {
        if (out.size() == 24) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        out += u > 0x20 && u < 0x7f ? c : '?';
    }
    return out;
}

}  // namespace

std::string url_scheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !is_alpha(url[0])) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += lower(c);
    }
    return scheme;
}

void UrlOpener::set_allowed_schemes(std::vector<std::string> schemes) {
    // open_url compares with url_scheme's lower-case result, so an entry kept in capitals would
    // never match.
    for (std::string& s : schemes) std::transform(s.begin(), s.end(), s.begin(), lower);
    allowed_ = std::move(schemes);
}

bool UrlOpener::open_url(std::string_view url) {
    const std::string scheme = url_scheme(url);
    std::string why;
    if (scheme.empty())
        why = "not a URL";
    else if (std::find(allowed_.begin(), allowed_.end(), scheme) == allowed_.end())
        why = "not on the allow-list";
    else if (url.size() > kMaxUrlBytes)
        why = "the URL is longer than " + std::to_string(kMaxUrlBytes) + " bytes";
    else if (has_unsafe_characters(url))
        why = "the URL holds spaces or control characters";
    else if (!is_valid_utf8(url))
        why = "the URL is not valid UTF-8";
    else if (url.size() == scheme.size() + 1)
        why = "nothing after the scheme";
    else if (scheme == "https" && (url.substr(scheme.size() + 1, 2) != "//" || url.size() == scheme.size() + 3 ||
                                   url[scheme.size() + 3] == '/'))
        why = "no host";
    if (!why.empty()) {
        log_warning("refused to open URL with scheme \"" + (scheme.empty() ? shown_scheme(url) : scheme) +
                    "\": " + why);
        return false;
    }

    std::string text(url);
    if (engine_) engine_->trace().emit("url", {{"url", text}});
    // Recorded before the backend runs, so opened() also holds URLs the system then failed to
    // open. With no backend set the call still returns true.
    opened_.push_back(text);
    if (backend_ && !backend_(text)) {
        log_warning("the system could not open a URL with scheme \"" + scheme + "\"");
        return false;
    }
    return true;
}

UrlOpener& url_opener(Engine& engine) {
    UrlOpener& u = engine.services().get<UrlOpener>();
    u.attach(engine);
    return u;
}

}  // namespace bv
