// The two older store components: neither is ever opened, and both only seed the store's keys
// when created ("total_coins" 0, "armour_selected" -1, "armour_equipped" 0, "rate_us_pressed" 0;
// `store` seeds no consumables and `store1` one medic kit and one air strike). A later seeder
// never overwrites, so on a normal run they change nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class store : public bv::Component {
    BV_COMPONENT(store)

    static constexpr int kSeedConsumables = 0;
    void awake() override;
};

class store1 : public bv::Component {
    BV_COMPONENT(store1)

    static constexpr int kSeedConsumables = 1;
    void awake() override;
};

}  // namespace game
