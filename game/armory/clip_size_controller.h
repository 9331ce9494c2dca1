// The clip-size pips of a weapon display: pip j (from 1; entry 0 holds none) shows while the
// weapon's "weapon_" + n + "_clipsize" level is at least j, and the upgrade button and next
// price show until `final_value`. Seeds the key with `initial_value` when missing; refreshed
// whenever shown and by "show_clip_size" (the row's upgrade button asks for it after a purchase).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Text;
}

namespace game {

class clip_size_controller : public bv::Component {
    BV_COMPONENT(clip_size_controller)

    int weapon_number = 1;
    int initial_value = 1;
    int final_value = 3;
    bv::Ref<bv::Text> upgrade_price_text;
    bv::Ref<bv::GameObject> upgrade_btn;
    std::vector<bv::Ref<bv::GameObject>> blips;
    std::vector<int> upgrade_prices;
    std::string weapon_name;

    void awake() override;
    void on_enable() override;

    void show_clip_size();

private:
    [[nodiscard]] std::string key() const;
};

}  // namespace game
