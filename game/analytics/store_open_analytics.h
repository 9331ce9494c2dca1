// Reports every opening of the store: each time its object is shown (a store panel) it sends
// the analytics service's standard store-opened event for a store of in-game currency.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class store_open_analytics : public bv::Component {
    BV_COMPONENT(store_open_analytics)

    void on_enable() override;
};

}  // namespace game
