// Opens web and store pages for the game (rate us, more games, promotions). Links can come from
// the network, so only schemes on the allow-list are opened: https and the store schemes
// "market", "itms-apps" and "amzn" (the Amazon Appstore) unless configured otherwise. An opened URL goes to the trace ("url")
// and to the backend; the default backend opens nothing, the window plugs in the system's.
// Reach it through url_opener(engine).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

class Engine;

// The store apps' own schemes: opened by default beside https, and the only other links taken
// from the network.
inline constexpr std::string_view kStoreLinkSchemes[] = {"market", "itms-apps", "amzn"};

class UrlOpener {
public:
    // Returns whether the system took the URL.
    using Backend = std::function<bool(const std::string& url)>;

    static std::unique_ptr<UrlOpener> make_default() { return std::make_unique<UrlOpener>(); }

    // Done by url_opener(engine); the engine receives the trace lines.
    void attach(Engine& engine) { engine_ = &engine; }
    void set_backend(Backend backend) { backend_ = std::move(backend); }

    // Schemes are compared without regard to case; they are kept in lower case.
    void set_allowed_schemes(std::vector<std::string> schemes);
    [[nodiscard]] const std::vector<std::string>& allowed_schemes() const { return allowed_; }

    // False, with one log line "refused to open URL with scheme ...", for a URL that is malformed
    // (not UTF-8, over 2048 bytes, spaces or control characters) or whose scheme is not allowed; false with a log line too when the backend fails.
    bool open_url(std::string_view url);
    // URLs passed on so far, in order (tests, the default backend's record).
    [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }

private:
    Engine* engine_ = nullptr;
    Backend backend_;
    // https and the store schemes.
    static std::vector<std::string> default_schemes();

    std::vector<std::string> allowed_ = default_schemes();
    std::vector<std::string> opened_;
};

[[nodiscard]] UrlOpener& url_opener(Engine& engine);

// The scheme of a URL in lower case, or empty when the text does not start with a valid one
// (a letter, then letters, digits, '+', '-' or '.', then ':').
[[nodiscard]] std::string url_scheme(std::string_view url);

}  // namespace bv
