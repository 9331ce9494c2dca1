// The maker's store identities, read from the "store" and "remote_more_games" members of
// content/promotion/deployment.json: this game's package identifier, the developer name on the
// Android store, the numeric App Store identifier, the Amazon package, the privacy and social
// pages, the ad network's privacy page behind the house ads' markers, and the account codes of
// the remote more-games links. Every value is checked; a bad file gives the built-in values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {
class Engine;
}

namespace game::promotion {

struct StoreIdentities {
    static constexpr int kLocalRemoteAccounts = 15;
    static constexpr int kGlobalRemoteAccounts = 24;

    std::string android_package = "com.brenvale.game";
    std::string developer_name = "Brenvale Games";
    std::string ios_app_id = "1460712345";
    std::string amazon_package = "com.brenvale.game";
    std::string privacy_link = "https://brenvale.example/privacy";
    std::string social_link = "https://brenvale.example/community";
    std::string ad_privacy_link = "https://vungle.com/privacy/";
    std::vector<std::string> remote_local_accounts;
    std::vector<std::string> remote_global_accounts;
};

// The links built from them, in the stores' own forms.
[[nodiscard]] std::string android_details_link(std::string_view package);
[[nodiscard]] std::string android_developer_link(std::string_view developer);
inline constexpr std::string_view kAppStoreAppUrl = "itms-apps://itunes.apple.com/app/id";
[[nodiscard]] std::string amazon_link(std::string_view package, bool show_all);

// Nullopt, with the reason in `error`, for a text that is not a deployment file with valid
// "store" and "remote_more_games" members.
[[nodiscard]] std::optional<StoreIdentities> parse_store_identities(std::string_view text,
                                                                    std::string* error = nullptr);

// The deployment file's identities; the built-in ones (and no remote accounts) with one log
// line when the file is missing or bad. Read once per run.
[[nodiscard]] const StoreIdentities& store_identities(bv::Engine& engine);

}  // namespace game::promotion
