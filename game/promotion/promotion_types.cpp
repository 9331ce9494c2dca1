#include "engine/core/describe.h"
#include "game/game_types.h"
#include "game/promotion/Get_Data_From_Server.h"
#include "game/promotion/can_enable.h"
#include "game/promotion/coin_pack_seller.h"
#include "game/promotion/read_date.h"
#include "game/promotion/reward_video_interface.h"

namespace game {

// The promotion feed, the release-date and object gates and the rewarded-video button.
void register_promotion_types(bv::TypeRegistry& registry) {
    registry.add<Get_Data_From_Server>();
    registry.add<GeoData>();
    registry.add<read_date>();
    registry.add<can_enable>();
    registry.add<reward_video_interface>();
    registry.add<coin_pack_seller>();
}

}  // namespace game
