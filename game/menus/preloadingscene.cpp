/*
 * Prepares a run: it seeds the saved values, begins loading the menu scene in the background and
 * settles ad consent. awake picks the values that start then uses, so it has to run first. From
 * start the path leads, directly or through yes_consent, to consent_taken, which starts the ads
 * and shows the loading panel. The menu scene stays held back until now_start releases it.
 */
#include "game/menus/preloadingscene.h"

#include <vector>

#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ad_service.h"
#include "game/level/scene_lookup.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(preloadingscene)

bool preloadingscene::ignore_country = false;

void preloadingscene::describe(bv::Describe<preloadingscene>& d) {
    d.static_field("ignore_country", &preloadingscene::ignore_country);
    d.field("can_show_direct_rate_us", &preloadingscene::can_show_direct_rate_us);
    d.field("can_ignour_country", &preloadingscene::can_ignour_country);
    d.field("doNotIncreaseCoins", &preloadingscene::doNotIncreaseCoins);
    d.field("doNotAlterDateChecker", &preloadingscene::doNotAlterDateChecker);
    d.field("ads_obj", &preloadingscene::ads_obj);
    d.field("loading_panel", &preloadingscene::loading_panel);
    d.field("dialog", &preloadingscene::dialog);
    d.field("date_checker", &preloadingscene::date_checker);
    d.field("default_coins", &preloadingscene::default_coins);
    d.message<&preloadingscene::yes_consent>("yes_consent");
    d.message<&preloadingscene::now_start>("now_start");
    d.message<&preloadingscene::start_loading>("start_loading");
}

void preloadingscene::awake() {
    // Both branches assign can_ignour_country and default_coins, so values set for them in the
    // scene do not last past this point.
    if (bv::dev_build()) {
        // Development runs see ads at once and play with plenty of coins.
        if (bv::GameObject* checker = date_checker.get(); checker && !doNotAlterDateChecker)
            send_to(*checker, "set_release_year", 2010);
        can_ignour_country = true;
        default_coins = doNotIncreaseCoins ? 20 : 999999;
    } else {
        can_ignour_country = false;
        default_coins = progress::fresh::total_coins;
    }
}

void preloadingscene::start() {
    // Passed on in a static field because main_menu_1 reads it in the next scene, after this
    // component is gone.
    ignore_country = can_ignour_country;
    bv::Engine& e = engine();
    progress::seed_first_run(e.settings(), default_coins, can_show_direct_rate_us);
    // Coin and item counters shown on this screen read the values just seeded.
    std::vector<bv::GameObject*> displays;
    // The objects are gathered first and messaged afterwards, so a handler that adds or removes
    // objects cannot disturb this loop.
    for (const auto& o : e.objects())
        if (o->active_in_hierarchy() && component_named(*o, "show_values")) displays.push_back(o.get());
    for (bv::GameObject* o : displays) send_to(*o, "show");

    // Started before the consent question so that loading goes on while the player reads it.
    // Activation is held back, or the menu could replace the dialog before an answer is given.
    async_operation_ = bv::SceneManager::of(e).load_scene_async(kMenuScene);
    async_operation_->set_allow_activation(false);

    // Consent is asked once and never assumed: until the player answers, the dialog stays up
    // and the ad service is not started.
    if (bv::ads(e).consent_was_set()) {
        set_shown(dialog, false);
        consent_taken();
    } else {
        set_shown(dialog, true);
        if (!dialog) bv::log_warning("first run: no consent dialog in the scene; ads stay without consent");
    }
}

void preloadingscene::yes_consent(int answer) {
    // The flag is also set when consent was stored earlier, so a late press cannot change it then
    // either.
    if (started_ads_) return;  // a second press of the dialog
    // Only 1 grants consent; any other number is recorded as a refusal. It is set before
    // consent_taken starts the ad service.
    bv::ads(engine()).set_consent(answer == 1);
    set_shown(dialog, false);
    consent_taken();
}

void preloadingscene::consent_taken() {
    started_ads_ = true;
    bv::ads(engine()).initialize();
    start_loading();
}

void preloadingscene::now_start() {
    // There is no load to release until start has run. After a failed load the game stays on this
    // screen and logs the reason.
    if (!async_operation_) return;
    if (async_operation_->failed()) {
        bv::log_error("first run: the scene \"" + std::string(kMenuScene) +
                      "\" cannot be loaded: " + async_operation_->error());
        return;
    }
    async_operation_->set_allow_activation(true);
}

// Only shows the panel; the change of scene waits for now_start.
void preloadingscene::start_loading() { set_shown(loading_panel, true); }

}  // namespace game
