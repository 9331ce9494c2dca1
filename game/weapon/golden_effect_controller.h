// The golden bullet: flies from the muzzle to the hit point in slow motion with its camera
// ("cam_anim2" on `cam_object`), delivers the ring score on arrival ("bullet_hit_score" to a
// target still tagged "shooting_target"), sends "start_backing" to the camera and "finish_zoom"
// to "Player". While any golden effect runs, `is_golden_bullet` holds touch look, the aim timer
// and enemy movement still; the camera clears it once it is back at the player.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace bv {
class Animation;
}

namespace game {

class golden_effect_controller : public bv::Component {
    BV_COMPONENT(golden_effect_controller)

    static constexpr const char* kCamClip = "cam_anim2";

    static bool is_golden_bullet;

    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;

    void set_final_target(bv::Vec3 target);
    void set_final_gb(bv::GameObject* target);
    void set_final_score(int score);
    void start_moving();

    bv::Ref<bv::GameObject> cam_object;
    float speed_of_bullet = 200.0f;
    bv::Vec3 final_target{0.0f};
    bv::Ref<bv::GameObject> final_gb;
    float bullet_damage_value = 10.0f;
    bool start_movement = false;
    bool once = false;
    bv::Ref<bv::GameObject> zoom_panel;
    int final_score_to_add = 0;
    bv::Ref<bv::Animation> cam_anim;
    float speed_lerper = 0.0f;
    float time_of_lerper = 0.25f;
    bv::Vec3 start_position{0.0f};
    float increase_speed = 0.0f;

private:
    void arrive();
    void release_camera();
    bool arrived_ = false;
};

}  // namespace game
