/*
 * Keeps a list of banner objects of which at most one is active, by hiding them all before showing
 * a random pick. Enabling the component tags its object, finds the feed object and ends with the
 * banners hidden, so one appears only after a later message. The two link messages work
 * independently of which banner is showing.
 */
#include "game/promotion/custom_banner.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/http.h"
#include "engine/services/url_opener.h"
#include "engine/services/url_tools.h"
#include "game/promotion/links.h"
#include "game/promotion/store_identities.h"

namespace game {

BV_DEFINE_COMPONENT(custom_banner)

void custom_banner::describe(bv::Describe<custom_banner>& d) {
    d.field("banners", &custom_banner::banners);
    d.field("ads_Object", &custom_banner::ads_Object);
    d.message<&custom_banner::on_btn_banner>("on_btn_banner");
    d.message<&custom_banner::close_btn_banner>("close_btn_banner");
    d.message<&custom_banner::more_game_pressed_1>("more_game_pressed_1");
    d.message<&custom_banner::open_link>("open_link");
}

void custom_banner::on_enable() {
    game_object().set_tag("custom_banner");
    on_btn_banner();
    if (bv::GameObject* o = engine().find_with_tag("ads_obj")) ads_Object = o;
    // Comes last because the call above has just shown a banner; without this one it would stay
    // visible after enabling.
    close_btn_banner();
}

void custom_banner::on_disable() { stop_all_routines(); }

void custom_banner::close_btn_banner() {
    for (const bv::Ref<bv::GameObject>& b : banners)
        if (bv::GameObject* o = b.get()) o->set_active(false);
}

void custom_banner::on_btn_banner() {
    close_btn_banner();
    // With no banners the upper bound of the draw below would be -1. With three, the draw runs
    // from 0 to 2.
    if (banners.empty()) return;
    if (bv::GameObject* o =
            banners[static_cast<std::size_t>(random_int(0, static_cast<int>(banners.size()) - 1))].get())
        o->set_active(true);
}

void custom_banner::more_game_pressed_1() {
    if (!links::more_games_link1.empty()) bv::url_opener(engine()).open_url(links::more_games_link1);
}

void custom_banner::open_link(const std::string& package) {
    // The package becomes part of the store address, so anything that is not a package identifier
    // stops here, before a link is built.
    if (!bv::is_package_name(package)) {
        bv::log_warning("store page: \"" + bv::log_excerpt(package, 80) + "\" is not a package identifier");
        return;
    }
    bv::url_opener(engine()).open_url(promotion::android_details_link(package));
}

}  // namespace game
