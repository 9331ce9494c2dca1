/*
 * Registers the promotion components with the engine's type registry in one call. Each add names
 * one concrete type, and the headers above supply the complete class definitions that the template
 * call needs.
 */
#include "engine/core/describe.h"
#include "game/game_types.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/can_enable.h"
#include "game/promotion/coin_pack_seller.h"
#include "game/promotion/read_date.h"
#include "game/promotion/reward_video_interface.h"
#include "game/promotion/BannerHandlerScript.h"
#include "game/promotion/Custom_Interstitial.h"
#include "game/promotion/Top_new_games.h"
#include "game/promotion/custom_banner.h"
#include "game/promotion/custom_banner_timer.h"
#include "game/promotion/links.h"
#include "game/promotion/native_icon_ad.h"
#include "game/promotion/open_adv_games.h"
#include "game/promotion/remote_more_games.h"
#include "game/promotion/test.h"

namespace game {

// The promotion feed, the release-date and object gates and the rewarded-video button.
void register_promotion_types(bv::TypeRegistry& registry) {
    registry.add<Get_Data_From_Server>();
    registry.add<GeoData>();
    registry.add<read_date>();
    registry.add<can_enable>();
    registry.add<reward_video_interface>();
    registry.add<coin_pack_seller>();
    // The house ads and the store links.
    registry.add<Custom_Interstitial>();
    registry.add<custom_banner_timer>();
    registry.add<native_icon_ad>();
    registry.add<BannerHandlerScript>();
    registry.add<custom_banner>();
    registry.add<links>();
    registry.add<open_adv_games>();
    registry.add<Top_new_games>();
    registry.add<more_games::test>();
    // Both remote link components come from the same header but are separate classes with no
    // common base beyond bv::Component, so each needs its own line. Registering one does not cover
    // the other. The same holds for GeoData, which has no header under its own name here.
    registry.add<remote_more_games>();
    registry.add<remote_more_games_global>();
}

}  // namespace game
