// The selected weapon's upgrade levels (clip size, damage, zoom), written by the weapon panel and
// read by the rifle when it starts. One shared instance through Singleton; the selected weapon
// number itself lives in the settings key "weapon_sel_1".
#pragma once

#include "engine/core/describe.h"
#include "game/progression/Singleton.h"

namespace game {

class game_data : public Singleton<game_data> {
    BV_COMPONENT(game_data)

    int ist_clip_size = 1;
    int ist_damage = 1;
    int zoom = 1;

    static game_data& Instance(bv::Engine& engine) { return mInstance(engine); }

    [[nodiscard]] int get_ist_weapon_no();
    void set_ist_weapon_no(int weapon_number);
};

}  // namespace game
