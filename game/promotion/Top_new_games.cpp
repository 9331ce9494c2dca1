/*
 * Start looks up the tagged feed object and keeps a reference to it; each press goes through that
 * reference to the feed component, so a feed object that is gone or lacks the component just
 * leaves the link empty.
 */
#include "game/promotion/Top_new_games.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/url_opener.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/links.h"

namespace game {

BV_DEFINE_COMPONENT(Top_new_games)

void Top_new_games::describe(bv::Describe<Top_new_games>& d) {
    d.field("ads_obj", &Top_new_games::ads_obj);
    d.message<&Top_new_games::open_top_new_game>("open_top_new_game");
}

void Top_new_games::start() {
    if (bv::GameObject* o = engine().find_with_tag("ads_obj")) ads_obj = o;
}

void Top_new_games::open_top_new_game() {
    std::string link;
    if (bv::GameObject* o = ads_obj.get())
        if (Get_Data_From_Server* feed = o->get_component<Get_Data_From_Server>())
            link = feed->get_me_random_inst_link();
    // The empty test comes first, so a missing link is not judged or logged as refused.
    if (link.empty() || refused_.judge(engine(), link, "the top new games") != promotion::FeedLink::usable)
        link = links::more_games_link1;
    if (!link.empty()) bv::url_opener(engine()).open_url(link);
}

}  // namespace game
