// Shared shot settings read by the golden bullet: whether its sounds play, the damage it stands
// for, and the tag of enemy soldiers. One shared instance through Singleton, made on first use
// when no scene places one.
#pragma once

#include <string>

#include "engine/core/describe.h"
#include "game/progression/Singleton.h"

namespace game {

class bullet_manager : public Singleton<bullet_manager> {
    BV_COMPONENT(bullet_manager)

    bool is_sound_on = true;
    float bullet_damage_capacity = 100.0f;
    std::string enemy_tag = "enemy_soldier";

    static bullet_manager& Instance(bv::Engine& engine) { return mInstance(engine); }
};

}  // namespace game
