/*
 * Shows one advertised app at a time and opens the link of the one last drawn. Enabling the
 * component looks up the feed, copies its apps over the authored slots and then starts an endless
 * rotation routine. That routine and open_link share the index `rand`, which ties a tap to the
 * current slot. Disabling or destroying the component stops the routine.
 */
#include "game/promotion/native_icon_ad.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/platform.h"
#include "engine/services/url_opener.h"
#include "engine/world/ui/raw_image.h"
#include "engine/world/ui/text.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/store_identities.h"

namespace game {

BV_DEFINE_COMPONENT(native_icon_ad)

void native_icon_ad::describe(bv::Describe<native_icon_ad>& d) {
    d.field("icon", &native_icon_ad::icon);
    d.field("game_name", &native_icon_ad::game_name);
    d.field("game_images", &native_icon_ad::game_images);
    d.field("game_names", &native_icon_ad::game_names);
    d.field("games_links", &native_icon_ad::games_links);
    d.field("server_script", &native_icon_ad::server_script);
    d.field("rand", &native_icon_ad::rand);
    d.message<&native_icon_ad::open_link>("open_link");
    d.message<&native_icon_ad::open_sponsored_link>("open_sponsored_link");
}

void native_icon_ad::on_enable() {
    // Checked before anything else, so an offline device neither copies the feed nor starts a
    // rotation.
    if (bv::platform(engine()).network_reachability() == bv::NetworkReachability::not_reachable) {
        game_object().set_active(false);
        return;
    }
    find_feed();
    if (const Get_Data_From_Server* feed = server_script.get())
        promotion::copy_native_slots(engine(), *feed, game_images, game_names, games_links, refused_, "an icon ad");
    // A rotation still held from an earlier enable is stopped first, otherwise two loops would
    // change the same icon. The id 0 stands for no rotation.
    if (rotation_ != 0) stop_routine(rotation_);
    rotation_ = start_routine(rotation());
}

void native_icon_ad::start() { find_feed(); }

void native_icon_ad::on_disable() {
    if (rotation_ != 0) stop_routine(rotation_);
    // Clearing the id makes a repeated call do nothing, as when on_destroy follows a disable.
    rotation_ = 0;
}

void native_icon_ad::on_destroy() { on_disable(); }

// When the tagged object or its feed component is not found, server_script keeps its present
// value, so a reference set in the scene survives.
void native_icon_ad::find_feed() {
    if (bv::GameObject* o = engine().find_with_tag("ads_obj"))
        if (Get_Data_From_Server* feed = o->get_component<Get_Data_From_Server>()) server_script = feed;
}

bv::Routine native_icon_ad::rotation() {
    for (;;) {
        // Slot 0 is left out, which matches copy_native_slots filling from slot 1.
        rand = random_int(1, 5);
        bv::RawImage* i = icon.get();
        bv::Text* t = game_name.get();
        const auto slot = static_cast<std::size_t>(rand);
        if (i && t) {
            if (slot < game_images.size()) i->texture = game_images[slot];
            if (slot < game_names.size()) t->set_text(game_names[slot]);
        } else if (bv::dev_build()) {
            bv::log_error("Icon or game name " + game_object().name() + " is not assigned");
        }
        co_await bv::seconds(kRotationSeconds);
    }
}

void native_icon_ad::open_link() {
    // The arrays are separate and may differ in length, so the index is checked against
    // games_links itself; a slot without an entry there opens nothing.
    if (rand >= 0 && rand < static_cast<int>(games_links.size()))
        promotion::open_checked_link(engine(), refused_, games_links[static_cast<std::size_t>(rand)], "an icon ad");
}

void native_icon_ad::open_sponsored_link() {
    bv::url_opener(engine()).open_url(promotion::store_identities(engine()).ad_privacy_link);
}

}  // namespace game
