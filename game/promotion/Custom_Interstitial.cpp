/*
 * Shows a promotion picture when the ad service asks for one and opens the matching link when the
 * player accepts. While enabled, the component is subscribed to the service's event; the event
 * runs Show_Custom_Interstitial, which picks a slot, tries to refresh it from the feed and falls
 * back to a lower slot without a picture of its own. The slot shown is remembered in
 * random_number_for_links, which open_game uses, so inst_images and links must stay parallel.
 */
#include "game/promotion/Custom_Interstitial.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/ad_service.h"
#include "engine/services/platform.h"
#include "engine/services/url_opener.h"
#include "engine/world/ui/raw_image.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/store_identities.h"

namespace game {

BV_DEFINE_COMPONENT(Custom_Interstitial)

void Custom_Interstitial::describe(bv::Describe<Custom_Interstitial>& d) {
    d.field("inst_bg", &Custom_Interstitial::inst_bg);
    d.field("inst_images", &Custom_Interstitial::inst_images);
    d.field("links", &Custom_Interstitial::links);
    d.field("server_obj", &Custom_Interstitial::server_obj);
    d.field("random_number_for_links", &Custom_Interstitial::random_number_for_links);
    d.message<&Custom_Interstitial::Show_Custom_Interstitial>("Show_Custom_Interstitial");
    d.message<&Custom_Interstitial::open_game>("open_game");
    d.message<&Custom_Interstitial::open_privacy>("open_privacy");
    d.message<&Custom_Interstitial::close_btn>("close_btn");
}

void Custom_Interstitial::start() {
    random_number_for_links = Get_Data_From_Server::inst_random_no;
    close_btn();
    find_feed();
}

void Custom_Interstitial::on_enable() {
    find_feed();
    bv::AdService& ad = bv::ads(engine());
    // A subscription_ of 0 means not subscribed, so a repeated enable cannot add a second handler
    // and show the picture twice.
    if (subscription_ == 0) subscription_ = ad.On_Show_Custom_Interstitial.add([this] { Show_Custom_Interstitial(); });
    if (!ad.can_show_ads()) close_btn();
}

// The handler captures this component, so it must be removed here; clearing the id lets the next
// enable subscribe again.
void Custom_Interstitial::on_disable() {
    if (subscription_ != 0) bv::ads(engine()).On_Show_Custom_Interstitial.remove(subscription_);
    subscription_ = 0;
}

// Called from both start and on_enable, so a feed object that appears later can still be picked
// up. When the search fails, the earlier reference stays.
void Custom_Interstitial::find_feed() {
    if (bv::GameObject* o = engine().find_with_tag("ads_obj"))
        if (Get_Data_From_Server* feed = o->get_component<Get_Data_From_Server>()) server_obj = feed;
}

bool Custom_Interstitial::holds_picture(int slot) const {
    return slot >= 0 && slot < static_cast<int>(inst_images.size()) && inst_images[static_cast<std::size_t>(slot)];
}

// The feed's counter is also the index of its latest filled slot, so 3 selects slot 3. A counter
// of 5 draws from the range 1 to 4 instead.
int Custom_Interstitial::choose_slot() {
    const int counter = Get_Data_From_Server::inst_counter;
    return counter == 5 ? random_int(1, 4) : counter;
}

void Custom_Interstitial::copy_from_feed(int slot) {
    Get_Data_From_Server* feed = server_obj.get();
    // A feed longer than the authored arrays is cut to their size.
    if (!feed || slot < 0 || slot >= static_cast<int>(std::min(inst_images.size(), links.size()))) return;
    const std::string link = feed->get_inst_link(slot);
    if (link.empty() || slot >= static_cast<int>(feed->Inst_images.size()) ||
        !feed->Inst_images[static_cast<std::size_t>(slot)])
        return;
    // The game never advertises itself, nor a link the opener would refuse: the slot keeps what
    // it held (the authored picture or an earlier copy).
    if (refused_.judge(engine(), link, "the house interstitial") != promotion::FeedLink::usable) return;
    // Link and picture are replaced together, after all checks have passed, so the install button
    // cannot open one app's link under another's picture.
    links[static_cast<std::size_t>(slot)] = link;
    inst_images[static_cast<std::size_t>(slot)] = feed->Inst_images[static_cast<std::size_t>(slot)];
}

void Custom_Interstitial::Show_Custom_Interstitial() {
    if (bv::platform(engine()).network_reachability() == bv::NetworkReachability::not_reachable) {
        close_btn();
        return;
    }
    int slot = choose_slot();
    copy_from_feed(slot);
    // Only a slot with a picture is shown: the nearest lower one that has one, at worst the
    // fallback of slot 0.
    slot = std::min(slot, static_cast<int>(inst_images.size()) - 1);
    while (slot > 0 && !holds_picture(slot)) --slot;
    // With no pictures at all the size limit above gives -1, which this turns back into 0. With
    // pictures only in slots 0 and 1, a request for slot 3 ends at 1.
    slot = std::max(slot, 0);
    random_number_for_links = slot;
    bv::RawImage* bg = inst_bg.get();
    if (!bg) return;
    bg->game_object().set_active(true);
    // If even slot 0 is empty, the background still opens and keeps the texture it already had.
    if (holds_picture(slot)) bg->texture = inst_images[static_cast<std::size_t>(slot)];
}

// The range check covers a links array shorter than the picture array. The picture closes whether
// or not the link was opened.
void Custom_Interstitial::open_game() {
    if (random_number_for_links >= 0 && random_number_for_links < static_cast<int>(links.size()))
        promotion::open_checked_link(engine(), refused_, links[static_cast<std::size_t>(random_number_for_links)],
                                     "the house interstitial");
    close_btn();
}

// Leaves the picture open, and takes its address from the store identities rather than from the
// feed.
void Custom_Interstitial::open_privacy() {
    bv::url_opener(engine()).open_url(promotion::store_identities(engine()).ad_privacy_link);
}

void Custom_Interstitial::close_btn() {
    if (bv::RawImage* bg = inst_bg.get()) bg->game_object().set_active(false);
}

}  // namespace game
