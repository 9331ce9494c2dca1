// The first-run screen, the app's first scene: seeds the progress keys every launch, asks for ad
// consent the first time (the answer goes to the ad service; until then consent counts as not
// given), starts the ad service, loads "main_menu" in the background and lets it take over once
// its progress bar (fake_loading) calls now_start. Answers yes_consent, now_start, start_loading.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class SceneLoad;
}

namespace game {

class preloadingscene : public bv::Component {
    BV_COMPONENT(preloadingscene)

    static bool ignore_country;
    static constexpr const char* kMenuScene = "main_menu";

    bool can_show_direct_rate_us = false;
    bool can_ignour_country = false;
    bool doNotIncreaseCoins = false;
    bool doNotAlterDateChecker = false;
    bv::Ref<bv::GameObject> ads_obj;
    bv::Ref<bv::GameObject> loading_panel;
    bv::Ref<bv::GameObject> dialog;
    bv::Ref<bv::GameObject> date_checker;
    int default_coins = 10;

    void awake() override;
    void start() override;

    // The consent dialog's buttons: 1 agree, 0 decline.
    void yes_consent(int answer);
    // The progress bar has run its time: the menu switches in as soon as it has loaded.
    void now_start();
    void start_loading();

    // The background load of the menu (none before the first frame).
    [[nodiscard]] const std::shared_ptr<bv::SceneLoad>& asyncOperation() const { return async_operation_; }

private:
    void consent_taken();

    std::shared_ptr<bv::SceneLoad> async_operation_;
    bool started_ads_ = false;
};

}  // namespace game
