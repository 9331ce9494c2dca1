/*
 * Drives one banner object through a looping routine that swaps its icon and name. Showing and
 * hiding both stop the current rotation first, and showing starts a new one only when the device
 * is online and ads may be shown. Enabling subscribes to the ad service's show and hide events,
 * and disabling undoes both the subscriptions and the rotation. The slot drawn last is shared
 * state: the routine fills the banner from it and the install button opens its link.
 */
#include "game/promotion/custom_banner_timer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/ad_service.h"
#include "engine/services/platform.h"
#include "engine/world/scene/texture_preload.h"
#include "engine/world/ui/raw_image.h"
#include "engine/world/ui/text.h"
#include "game/promotion/Get_Data_From_Server.h"

namespace game {

BV_DEFINE_COMPONENT(custom_banner_timer)

void custom_banner_timer::describe(bv::Describe<custom_banner_timer>& d) {
    d.field("banner_obj", &custom_banner_timer::banner_obj);
    d.field("icon", &custom_banner_timer::icon);
    d.field("game_name", &custom_banner_timer::game_name);
    d.field("game_images", &custom_banner_timer::game_images);
    d.field("game_names", &custom_banner_timer::game_names);
    d.field("games_links", &custom_banner_timer::games_links);
    d.field("rand", &custom_banner_timer::rand);
    d.field("server_script", &custom_banner_timer::server_script);
    d.message<&custom_banner_timer::on_btn_banner>("on_btn_banner");
    d.message<&custom_banner_timer::close_btn_banner>("close_btn_banner");
    d.message<&custom_banner_timer::open_link>("open_link");
}

namespace {
// Reachability only tells whether the device has some network; no request is sent to find out.
bool online(bv::Engine& engine) {
    return bv::platform(engine).network_reachability() != bv::NetworkReachability::not_reachable;
}
void banner_obj_missing() {
    if (bv::dev_build()) bv::log_error("Banner obj not assigned");
}
}  // namespace

void custom_banner_timer::awake() {
    game_object().set_tag("custom_banner_timer");
    if (bv::ads(engine()).can_show_ads())
        on_btn_banner();
    else
        close_btn_banner();
}

void custom_banner_timer::on_enable() {
    find_feed();
    bv::AdService& ad = bv::ads(engine());
    // An id of 0 means not subscribed. The test keeps a repeated enable from adding a second
    // handler, which would run the action twice per event.
    if (hide_subscription_ == 0) hide_subscription_ = ad.On_Hide_Custom_Banner.add([this] { close_btn_banner(); });
    if (show_subscription_ == 0) show_subscription_ = ad.On_Show_Custom_Banner.add([this] { on_btn_banner(); });
    if (ad.can_show_ads())
        on_btn_banner();
    else
        close_btn_banner();
}

void custom_banner_timer::on_disable() {
    bv::AdService& ad = bv::ads(engine());
    if (hide_subscription_ != 0) ad.On_Hide_Custom_Banner.remove(hide_subscription_);
    if (show_subscription_ != 0) ad.On_Show_Custom_Banner.remove(show_subscription_);
    // Cleared so that the next enable subscribes again; a stale id would make it skip that step.
    hide_subscription_ = show_subscription_ = 0;
    // A disabled component keeps its routines unless told: enabling it again must not start a
    // second rotation beside the first.
    stop_rotation();
}

void custom_banner_timer::start() {
    // Offline, the copy from the feed and the icon preload are both skipped, so the slots keep the
    // entries they already have.
    if (!online(engine())) {
        close_btn_banner();
        return;
    }
    find_feed();
    // This must come before the preload below, so that the icons made ready are the ones copied
    // from the feed and not those they replace.
    if (const Get_Data_From_Server* feed = server_script.get())
        promotion::copy_native_slots(engine(), *feed, game_images, game_names, games_links, refused_,
                                     "the house banner");
    // The icons take turns for as long as the banner shows: ready them all before the first turn.
    bv::texture_preloads(engine()).add(game_images);
}

// A failed look-up leaves the earlier reference in place instead of clearing it.
void custom_banner_timer::find_feed() {
    if (bv::GameObject* o = engine().find_with_tag("ads_obj"))
        if (Get_Data_From_Server* feed = o->get_component<Get_Data_From_Server>()) server_script = feed;
}

void custom_banner_timer::stop_rotation() {
    // 0 stands for no rotation, which is also what rotating() tests, so the id has to be reset
    // whenever the routine is stopped.
    if (rotation_ != 0) stop_routine(rotation_);
    rotation_ = 0;
}

void custom_banner_timer::hide() {
    if (bv::GameObject* b = banner_obj.get())
        b->set_active(false);
    else
        banner_obj_missing();
}

void custom_banner_timer::on_btn_banner() {
    // Stopping first makes a repeated show request restart the rotation; otherwise two routines
    // would change the same icon and name in turn.
    stop_rotation();
    // A player who paid to remove ads sees no house banner either, whoever asks for it.
    if (!online(engine()) || !bv::ads(engine()).can_show_ads()) {
        hide();
        return;
    }
    // Gives the install button a slot in 1..5 from the moment the rotation is started; the routine
    // draws again at each step.
    rand = random_int(1, 5);
    rotation_ = start_routine(rotation());
}

void custom_banner_timer::close_btn_banner() {
    stop_rotation();
    hide();
}

bv::Routine custom_banner_timer::rotation() {
    // One step every three seconds; each step is what a fresh rotation would do.
    for (;;) {
        // The banner is activated again at every step, so one switched off elsewhere comes back
        // within three seconds while the rotation runs.
        if (bv::GameObject* b = banner_obj.get()) {
            b->set_active(true);
        } else {
            banner_obj_missing();
        }
        rand = random_int(1, 5);
        // Slot 0 is not drawn, so showing all five slots takes lists of at least six entries. A
        // slot past the end of a list leaves the previous icon or name on screen: with four
        // pictures, a draw of 5 changes no icon.
        const auto slot = static_cast<std::size_t>(rand);
        if (bv::RawImage* i = icon.get(); i && slot < game_images.size()) i->texture = game_images[slot];
        if (bv::Text* t = game_name.get(); t && slot < game_names.size()) t->set_text(game_names[slot]);
        co_await bv::seconds(kRotationSeconds);
    }
}

// Follows the slot drawn last, so the link belongs to the same entry as the icon and name set in
// that step.
void custom_banner_timer::open_link() {
    if (rand >= 0 && rand < static_cast<int>(games_links.size()))
        promotion::open_checked_link(engine(), refused_, games_links[static_cast<std::size_t>(rand)],
                                     "the house banner");
}

}  // namespace game
