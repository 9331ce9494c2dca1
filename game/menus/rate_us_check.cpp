/*
 * Switches one button between a rating link and a more-games link according to the stored answer.
 * Do_Rate_Us_Things rebuilds caption, click handler and icon from the settings, and both on_enable
 * and start run it. A click goes to call_listner, which reads the answer again rather than
 * trusting the caption.
 */
#include "game/menus/rate_us_check.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/settings.h"
#include "engine/services/url_opener.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "game/menus/Language_Changer_Manager.h"
#include "game/progression/progress_keys.h"
#include "game/promotion/links.h"

namespace game {

BV_DEFINE_COMPONENT(rate_us_check)

void rate_us_check::describe(bv::Describe<rate_us_check>& d) {
    d.field("text", &rate_us_check::text);
    d.field("icon", &rate_us_check::icon);
    d.field("rate_us", &rate_us_check::rate_us);
    d.field("more_Games", &rate_us_check::more_Games);
    d.message<&rate_us_check::Do_Rate_Us_Things>("Do_Rate_Us_Things");
    d.message<&rate_us_check::call_listner>("call_listner");
}

void rate_us_check::on_enable() { Do_Rate_Us_Things(); }

void rate_us_check::start() { Do_Rate_Us_Things(); }

void rate_us_check::Do_Rate_Us_Things() {
    text = game_object().get_component_in_children<bv::Text>(true);
    // A missing key reads as -1, so a player who has not answered still gets the rating caption;
    // just a stored 0 counts as declined.
    const bool declined = engine().settings().get_int(progress::yes_no_rate_us, -1) == 0;
    std::string caption = declined ? "MORE GAMES" : "RATE US";
    // The English caption doubles as the lookup key, and stays as it is when there is no language
    // manager.
    if (Language_Changer_Manager* manager = Language_Changer_Manager::current()) caption = manager->GetText(caption);
    if (bv::Text* t = text.get()) t->set_text(std::move(caption));
    // Every refresh replaces the handler, so one click opens one page however often it is shown.
    if (bv::Button* b = game_object().get_component<bv::Button>()) {
        b->remove_all_listeners();
        listener_ = b->add_listener([this] { call_listner(); });
    }
    // Only the declined state assigns a sprite; otherwise the icon keeps the one it has.
    if (declined)
        if (bv::Image* i = icon.get()) i->sprite = more_Games;
}

void rate_us_check::call_listner() {
    const bool declined = engine().settings().get_int(progress::yes_no_rate_us, -1) == 0;
    const std::string& link = declined ? links::more_games_link : links::rate_us_link;
    if (link.empty())
        bv::log_info("rate: no store link is known yet");
    else
        bv::url_opener(engine()).open_url(link);
}

}  // namespace game
