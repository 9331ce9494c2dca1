// A gun mount on a larger enemy object: once the player ("Player") comes within `min_distance`
// of the object's root (or `start_firing` is called) it fires bullets at the player's first
// position every `fire_rate` seconds, and, with `has_rocket`, switches between bullet bursts and
// rockets at random. Its first bullet sends "play_under_heavy_fire" to the main camera.
#pragma once

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class InGameGUI;

class enemy_weapon_controller : public bv::Component {
    BV_COMPONENT(enemy_weapon_controller)

    static constexpr float kRocketInterval = 3.0f;
    static constexpr int kBulletsPerBurst = 50;
    static constexpr int kRocketsPerBurst = 1;

    void start() override;
    void update() override;

    void start_firing();
    void shoot();
    void can_fire_change(int max);

    bv::Ref<bv::GameObject> player;
    bv::Vec3 player_pos{0.0f};
    int counter = 0;
    bool can_fire = false;
    float next_fire_time = 0.0f;
    float simple_fire_rate = 0.0f;
    float rocket_fire_rate = 0.0f;
    bool fire_rocket_on = false;
    int number_of_fire = 0;
    bv::Ref<InGameGUI> gui_script;
    int bullet_counter = 0;
    float fire_rate = 0.04f;
    float min_distance = 0.0f;
    bv::Asset<bv::Template> bullet_prefab;
    bv::Ref<bv::GameObject> bullet_pos;
    bool has_rocket = false;
    bv::Asset<bv::Template> rocket_prefab;

private:
    void pick_rockets_or_bullets();
    bv::GameObject* fire(const bv::Asset<bv::Template>& projectile);
};

}  // namespace game
