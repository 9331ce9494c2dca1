/*
 * Decides, each time its panel is enabled or SendBannerCall is invoked, whether the house banner
 * opens or closes. on_enable makes sure banner_script is set, looking it up by tag when it is
 * empty, and then hands over to SendBannerCall, which weighs the network state, the ad service and
 * the panel's own flag.
 */
#include "game/promotion/BannerHandlerScript.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/ad_service.h"
#include "engine/services/platform.h"
#include "game/promotion/custom_banner_timer.h"

namespace game {

BV_DEFINE_COMPONENT(BannerHandlerScript)

void BannerHandlerScript::describe(bv::Describe<BannerHandlerScript>& d) {
    d.field("hideOnThisPanel", &BannerHandlerScript::hideOnThisPanel);
    d.field("banner_script", &BannerHandlerScript::banner_script);
    d.message<&BannerHandlerScript::SendBannerCall>("SendBannerCall");
}

namespace {
// The same text is logged as an error in a development build and as information otherwise.
void say(const std::string& text) {
    if (bv::dev_build())
        bv::log_error(text);
    else
        bv::log_info(text);
}
}  // namespace

void BannerHandlerScript::on_enable() {
    if (!banner_script) {
        say("Banner Script has not been assigned to " + game_object().name() + ", trying to get it from tag");
        bv::GameObject* holder = engine().find_with_tag("custom_banner_timer");
        if (!holder) {
            say("Could not find custom_banner_timer tag on any gameobject");
            // Without a banner object there is nothing to drive, so SendBannerCall is skipped; the
            // next enable searches again.
            return;
        }
        custom_banner_timer* banner = holder->get_component<custom_banner_timer>();
        if (!banner) {
            say("Could not find custom_banner_timer script on it's gameobject");
            return;
        }
        // Kept in the field, so later enables skip the search while the reference holds.
        banner_script = banner;
    }
    SendBannerCall();
}

void BannerHandlerScript::SendBannerCall() {
    custom_banner_timer* banner = banner_script.get();
    if (!banner) return;
    // Offline the banner is left as it is, neither opened nor closed, even on a panel with
    // hideOnThisPanel set.
    if (bv::platform(engine()).network_reachability() == bv::NetworkReachability::not_reachable) {
        if (bv::dev_build()) bv::log_error("I got ADvertizement gameobject as null");
        return;
    }
    // Either condition alone closes the house banner; it opens only when no network banner is up
    // and the panel allows it.
    if (bv::ads(engine()).banner_on_screen() || hideOnThisPanel)
        banner->close_btn_banner();
    else
        banner->on_btn_banner();
}

}  // namespace game
