// The player's health on the object tagged "Player": adds up the damage of "make_damage" hits
// over the armour chosen for the level ("armour_selected", "shield_" + k), ignores small hits
// for a short recovery window after each one, reports "health_changes" to the HUD
// ("ingamegui"), flashes the damage overlay, and sends "player_dead" there and
// "play_player_killed_sound" to the main camera at 100. "use_medic_kit" steadies the aim.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class player_damage_controller : public bv::Component {
    BV_COMPONENT(player_damage_controller)

    static constexpr float kDeadAt = 100.0f;
    static constexpr float kHeavyHit = 12.0f;  // counts even inside the recovery window
    // Armour kinds the store sells, by index; each adds 20 to the buffer of the one before.
    static constexpr int kArmourKinds = 3;
    static constexpr float kFlashSeconds = 0.15f;

    // Armour points of armour `index`: 100, 120, 140, ...
    [[nodiscard]] static float armour_buffer(int index) { return 20.0f * static_cast<float>(index) + 100.0f; }
    // Recovery window of a level: 1.15 s in level 1, 0.05 s shorter each level, at least 0.3 s.
    [[nodiscard]] static float healed_time_of_level(int level);

    void start() override;

    void make_damage(float current_damage);
    void use_medic_kit();
    void show_damage();
    bv::Routine healed();

    float overall_damage = 0.0f;
    bool can_damage = false;
    bool is_player_dead = false;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    bv::Ref<bv::GameObject> gui_obj;
    int level_no = 0;
    float healed_time = 0.0f;
    bv::Ref<bv::GameObject> damage_shower_texture;

private:
    bv::Routine hide_flash();

    bv::RoutineId healing_ = 0;
    bv::RoutineId flash_ = 0;
};

}  // namespace game
