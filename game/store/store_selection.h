// The store panel, in the main menu and inside a level: tabs for medic kits, air strikes and
// armour, one buy button per item carrying its `purchase_meta`, coins taken from "total_coins"
// and the pack added to "medic_pack_count" or "air_strike_count" (armour: "armour_selected" 0,
// "armour_equipped" 1). Too few coins opens the coin-pack panel (`set_prev_panel`). Inside a level
// (an object tagged "Player" exists) it freezes time while shown and gives back the scale it
// found; there it also makes the consumable controller ("store_item_controller") reload.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/ref.h"

namespace bv {
class Text;
}

namespace game {

class store_selection : public bv::Component {
    BV_COMPONENT(store_selection)

    void start() override;
    void on_enable() override;
    void on_disable() override;

    void set_prev_panel(bv::GameObject* obj);
    void buy_medic_pack(bv::GameObject* obj_clicked);
    void buy_air_strike_pack(bv::GameObject* obj_clicked);
    void buy_armour_pack(bv::GameObject* obj_clicked);
    void panel_actives_btns(int n);
    void Buy_btn_active_call(int n);
    void play_btn_pressed();
    void back_pressed();
    void get_count_of_items();
    void set_player_prefs();

    bv::Ref<bv::GameObject> weapon_sel_panel;  // not used
    bv::Ref<bv::GameObject> nec_panel;
    bv::Ref<bv::GameObject> loading_panel;
    bv::Ref<bv::GameObject> main_menu_panel;
    bv::Ref<bv::GameObject> adv_panel;
    bv::Ref<bv::Text> total_coins_label;  // not written: the counters show the coins
    bool is_game_play = false;
    int total_coins = 0;
    int total_medi_pack = 0;
    int total_air_strike_pack = 0;
    std::vector<bv::Ref<bv::GameObject>> btn_Active;
    std::vector<bv::Ref<bv::GameObject>> panels_Active;
    std::vector<bv::Ref<bv::GameObject>> _buy_btn_Active;
    std::vector<bv::Ref<bv::GameObject>> items_btn_Active;
    bv::Ref<bv::GameObject> prev_panel;

private:
    enum class Goods { medic_pack, air_strike_pack, armour };
    void buy(bv::GameObject* button, Goods goods);
    // Inside a level only; the scale in force when the store was shown comes back on close.
    void freeze_time();
    void restore_time();
    void click();

    bool froze_time_ = false;
    float time_scale_before_ = 1.0f;
};

}  // namespace game
