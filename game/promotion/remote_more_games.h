// The more-games link the maker can change without an update: on Android a publisher account's
// page "HOST/c/c_N.html" (N random 1..3) on the promotion server holds a single URL, which
// becomes links.more_games_link1. remote_more_games serves the local accounts and fetches again
// after each scene load once a fetch has failed; remote_more_games_global serves the global
// accounts and fetches after every scene load. The body is trimmed and used only when it is
// one https or store link of at most kMaxLinkChars; otherwise the previous link stays.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class remote_more_games : public bv::Component {
    BV_COMPONENT(remote_more_games)

    // The 15 local publisher accounts; their codes are deployment data.
    enum class account_is : int { first = 0, last = 14 };

    static constexpr std::size_t kMaxLinkChars = 512;

    account_is account_name_is = account_is::first;
    std::string serverUrl;
    std::string account_string;
    bool can_fetch_url = false;
    bool once_in_life = true;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void on_destroy() override;

    void fetch();

private:
    bv::Routine request();
    bv::RoutineId running_ = 0;
    int listener_ = 0;
    bool listening_ = false;
};

class remote_more_games_global : public bv::Component {
    BV_COMPONENT(remote_more_games_global)

    // The 24 global publisher accounts.
    enum class account_is : int { first = 0, last = 23 };

    account_is account_name_is = account_is::first;
    std::string serverUrl;
    std::string account_string;

    void on_enable() override;
    void on_disable() override;
    void start() override;
    void on_destroy() override;

    void fetch();

private:
    void choose_prefix();
    bv::Routine request();
    bv::RoutineId running_ = 0;
    int listener_ = 0;
    bool listening_ = false;
};

// The link in a remote more-games body: the trimmed text when it is one openable link of at most
// remote_more_games::kMaxLinkChars, else nothing.
[[nodiscard]] std::optional<std::string> remote_more_games_link(std::string_view body);

}  // namespace game
