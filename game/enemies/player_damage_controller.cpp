/*
 * Keeps the player's health as one running damage total that starts below zero when armour is
 * worn. make_damage adds to the total, reports it to the HUD and starts two timed routines: healed
 * ends the recovery window, and hide_flash takes the overlay away. can_damage is the gate between
 * them, closed by a hit and opened again by healed.
 */
#include "game/enemies/player_damage_controller.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/world/scene/camera.h"
#include "game/level/GameManager.h"
#include "game/progression/progress_keys.h"
#include "game/weapon/MouseLook.h"

namespace game {

BV_DEFINE_COMPONENT(player_damage_controller)

void player_damage_controller::describe(bv::Describe<player_damage_controller>& d) {
    d.field("overall_damage", &player_damage_controller::overall_damage);
    d.field("can_damage", &player_damage_controller::can_damage);
    d.field("is_player_dead", &player_damage_controller::is_player_dead);
    d.field("r", &player_damage_controller::r);
    d.field("g", &player_damage_controller::g);
    d.field("b", &player_damage_controller::b);
    d.field("gui_obj", &player_damage_controller::gui_obj);
    d.field("level_no", &player_damage_controller::level_no);
    d.field("healed_time", &player_damage_controller::healed_time);
    d.field("damage_shower_texture", &player_damage_controller::damage_shower_texture);
    d.message<&player_damage_controller::make_damage>("make_damage");
    d.message<&player_damage_controller::use_medic_kit>("use_medic_kit");
    d.message<&player_damage_controller::show_damage>("show_damage");
    d.message<&player_damage_controller::healed>("healed");
}

float player_damage_controller::healed_time_of_level(int level) {
    // Level 18 is the first at the lower limit: 1.2 - 0.9 = 0.3.
    return bv::clamp(1.2f - 0.05f * static_cast<float>(level), 0.3f, 1.2f);
}

void player_damage_controller::start() {
    bv::Engine& e = engine();
    bv::Settings& s = e.settings();
    const int armour = s.get_int(progress::armour_selected, 0);
    // Only armour the store sells counts; any other stored number is no armour.
    if (armour >= 0 && armour < kArmourKinds) {
        // Armour is damage in advance with a minus sign: kind 1 starts at -120, so it takes 220
        // points of damage to reach kDeadAt.
        overall_damage = -armour_buffer(armour);
        const std::string key = progress::shield_key(armour);
        // Using up one shield and clearing the selection belong together. The stored -1 means the
        // next level starts without armour unless one is chosen again.
        const bv::SettingsBatch used_up = s.batch();
        s.set_int(key, std::max(0, s.get_int(key, 0) - 1));
        s.set_int(progress::armour_selected, -1);
    } else {
        overall_damage = 0.0f;
    }
    can_damage = true;
    if (bv::GameObject* hud = e.find_with_tag("ingamegui")) gui_obj = hud;
    level_no = GameManager::level_no;
    healed_time = healed_time_of_level(level_no);
    show_damage();
}

void player_damage_controller::show_damage() {
    // The cast drops the fraction, so a total of 99.7 is sent as 99 and a living player is not
    // shown at zero health.
    if (bv::GameObject* hud = gui_obj.get()) send_to(*hud, "health_changes", static_cast<int>(overall_damage));
}

void player_damage_controller::make_damage(float current_damage) {
    if (current_damage >= kHeavyHit) {
        // The pending healed routine is stopped first; left running, it would end the new hit's
        // recovery window too early.
        if (healing_) stop_routine(healing_);
        healing_ = 0;
        can_damage = true;
    }
    if (!can_damage || is_player_dead) return;
    can_damage = false;
    overall_damage += current_damage;
    if (overall_damage >= kDeadAt) {
        is_player_dead = true;
        if (bv::GameObject* hud = engine().find_with_tag("ingamegui")) send_to(*hud, "player_dead");
        if (bv::Camera* cam = bv::main_camera(engine())) send_to(cam->game_object(), "play_player_killed_sound");
    }
    show_damage();
    if (bv::GameObject* overlay = damage_shower_texture.get()) {
        overlay->set_active(true);
        // Without this stop, the timer of an earlier flash would hide the new one too soon.
        if (flash_) stop_routine(flash_);
        flash_ = start_routine(hide_flash());
    }
    healing_ = start_routine(healed());
}

bv::Routine player_damage_controller::healed() {
    co_await bv::seconds(healed_time);
    can_damage = true;
    // Zero marks that no recovery routine is pending, so make_damage has nothing to stop.
    healing_ = 0;
    if (bv::GameObject* overlay = damage_shower_texture.get()) overlay->set_active(false);
}

bv::Routine player_damage_controller::hide_flash() {
    co_await bv::seconds(kFlashSeconds);
    flash_ = 0;
    if (bv::GameObject* overlay = damage_shower_texture.get()) overlay->set_active(false);
}

void player_damage_controller::use_medic_kit() {
    // Nothing happens when this object carries no MouseLook.
    if (MouseLook* look = get_component<MouseLook>()) {
        look->noiseX = 0.0f;
        look->noiseY = 0.0f;
    }
}

}  // namespace game
