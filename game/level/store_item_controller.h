// The level's consumables on the object tagged "store_item_controller": owns the air-strike,
// medic-kit and shield counts, mirrors them in the settings keys "air_strike_count",
// "medic_pack_count" and "shield_count" and pushes them to the HUD ("ingamegui"). An air strike
// starts the guided golden shot; a medic kit sends "use_medic_kit" to "Player".
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class InGameGUI;

class store_item_controller : public bv::Component {
    BV_COMPONENT(store_item_controller)

    static constexpr int kSeedAirStrikes = 1;
    static constexpr int kSeedMedicPacks = 1;
    static constexpr int kSeedShields = 0;

    void awake() override;
    void start() override;

    void set_player_prefs();
    void calculate_variable_values();
    void set_gui_values();
    void bombard_enemies();
    void consume_air_strike();
    void use_medic_kit();

    bv::Ref<bv::GameObject> player;
    bv::Ref<InGameGUI> gui_script;
    int air_strike_count = 0;
    bool can_bombar = false;
    int medic_pack_count = 0;
    int shield_count = 0;
    bv::Ref<bv::GameObject> jet;  // not used
};

}  // namespace game
