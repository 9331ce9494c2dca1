// One weapon display of the weapon panel: seeds "weapons_unlocked_" + its number when missing
// (1 for weapon 1, else 0) and, whenever it is shown, shows `locked_obj` while the weapon is
// locked and `unlocked_obj` once it is bought. `price_text` shows the weapon's price.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Text;
}

namespace game {

class guns : public bv::Component {
    BV_COMPONENT(guns)

    int this_weapon_no = 1;
    bv::Ref<bv::GameObject> locked_obj;
    bv::Ref<bv::GameObject> unlocked_obj;
    int max_upgrade_limit = 5;
    std::string weapon_string;
    bv::Ref<bv::Text> price_text;

    void awake() override;
    void on_enable() override;

    [[nodiscard]] bool unlocked() const;
    void show_lock();
};

}  // namespace game
