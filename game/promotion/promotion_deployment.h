// Where the promotion feed fetches from: the two promotion hosts, the country service and the
// 36 publisher accounts (code and home host), read from content/promotion/deployment.json. The
// settings "promotion_local_host", "promotion_global_host" and "promotion_country_url" override
// the file (a test's local server, a staging host). Hosts are "name" or "name:port"; an empty
// host or URL means the build is not deployed there and nothing is fetched from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {
class Engine;
}

namespace game::promotion {

struct PublisherAccount {
    std::string code;     // two to seven lower-case letters and digits
    bool global = false;  // home host: the global promotion host, else the local one
};

struct Deployment {
    static constexpr int kAccounts = 36;

    std::string local_host;
    std::string global_host;
    std::string country_url;
    std::string country_member = "country_name";
    std::vector<PublisherAccount> accounts;
};

inline constexpr std::string_view kLocalHostSetting = "promotion_local_host";
inline constexpr std::string_view kGlobalHostSetting = "promotion_global_host";
inline constexpr std::string_view kCountryUrlSetting = "promotion_country_url";

// Letters, digits, '-' and '.', optionally ":port".
[[nodiscard]] bool is_host(std::string_view host);
[[nodiscard]] bool is_account_code(std::string_view code);

// Parses the deployment file's text; nullopt, with the reason in `error`, when anything is off.
[[nodiscard]] std::optional<Deployment> parse_deployment(std::string_view text, std::string* error = nullptr);

// The deployment file under the engine's content roots with the settings laid over it; a missing
// or bad file gives no hosts and no accounts (nothing is fetched), with one log line.
[[nodiscard]] Deployment load_deployment(bv::Engine& engine);

}  // namespace game::promotion
