// The player's launcher holder (tag "weapon_controller"): knows the launcher objects and their
// visible models, fires the current one while a finger rests on the button "fire_btn" or the
// key "f" is held, switches between weapon 0 and 1 on "g" (or the switch button), and tells the
// HUD ("ingamegui") whether the crosshair is used and whether it lies on an enemy ("Enemy",
// "enemy_soldier"). Answers "LaunchWeapon" (with or without an index), "finish_delay" and
// "switch_weapon".
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
class UiRect;
}  // namespace bv

namespace game {

class InGameGUI;

class WeaponController : public bv::Component {
    BV_COMPONENT(WeaponController)

    static constexpr int kCrosshairWeapon = 1;
    static constexpr int kWeaponCount = 2;  // "g" goes round 0 and 1
    static constexpr float kRayLength = 1000.0f;
    static constexpr float kRayReach = 1500.0f;

    void start() override;
    void update() override;

    void LaunchWeapon();
    void LaunchWeapon(int index);
    void LaunchWeapon(const bv::Arg& arg);
    void finish_delay();
    // What "g" does: the next weapon, its model, its button picture and the crosshair flag.
    void switch_weapon();

    std::vector<bv::Ref<bv::GameObject>> weapon_models;
    std::vector<bv::Ref<bv::GameObject>> WeaponLists;
    int CurrentWeapon = 1;
    bv::Ref<bv::Image> fire_btn;
    bv::Ref<bv::Image> change_weapon;
    bv::Ref<InGameGUI> gui_script;
    bool delay_in_start = false;
    float screen_width_mid = 0.0f;
    float screen_height_mid = 0.0f;
    bv::Vec3 raycasting_screen_vector{0.0f};
    bool play_anim = false;
    std::vector<std::string> change_btn_texs;  // texture names, by weapon

private:
    void show_model(int index, bool on);
    [[nodiscard]] bool crosshair_on_enemy();
};

}  // namespace game
