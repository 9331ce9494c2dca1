// The top-new-games button: opens a random link of the promotion feed's top-new-games list
// (object tagged "ads_obj"), or links.more_games_link1 when the feed has none there. A feed link
// that is refused (not https or a store link) or that promotes this game counts as none.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/promotion/house_links.h"

namespace game {

class Top_new_games : public bv::Component {
    BV_COMPONENT(Top_new_games)

    bv::Ref<bv::GameObject> ads_obj;

    void start() override;
    void open_top_new_game();

private:
    promotion::RefusedLinks refused_;
};

}  // namespace game
