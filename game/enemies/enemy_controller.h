// An enemy soldier (tag "enemy_soldier"), or with `is_paratrooper` one that drops from the sky:
// its health, its clip loop, its turn towards the player ("Player"), one bullet per cycle of its
// firing clip, every kind of damage and its death (re-tagged "dead_soldier", gone 4 s later).
// Answers "start_shooting", "my_spawn_id", "damage", "damage_is", "explode" and
// "die_with_air_strike"; sends "change_health", "explode" to the other soldiers and "Active".
#pragma once

#include <string>
#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Animation;
class RigidBody;
}  // namespace bv

namespace game {

class InGameGUI;
class dest_positions;

class enemy_controller : public bv::Component {
    BV_COMPONENT(enemy_controller)

    // Roles of the entries of `animations`.
    static constexpr int kDeathClip = 4;
    static constexpr int kFireClip = 5;
    static constexpr int kBlastDeathClip = 6;
    static constexpr int kRunClip = 7;
    static constexpr int kClipCount = 8;

    static constexpr int kFullHealth = 100;
    static constexpr int kUnarmedHit = 50;     // a "Bullet" without a damage component
    static constexpr int kHeavyHitAbove = 80;  // a heavier "Bullet" blasts the other soldiers
    static constexpr float kBlastReach = 15.0f;
    static constexpr int kBlastHit = 100;
    static constexpr int kDirectHit = 200;
    static constexpr int kAirStrikeHit = 1000;
    static constexpr float kRemoveAfterDeath = 4.0f;
    static constexpr float kDropHeight = 50.0f;
    static constexpr float kDropSpeed = 45.0f;
    static constexpr float kLandingReach = 0.2f;
    static constexpr float kFireAfterLanding = 0.5f;
    static constexpr int kLastMarkedLevel = 9;
    static constexpr int kAimedEvery = 5;  // every fifth bullet goes where the player stood

    void awake() override;
    void start() override;
    void update() override;
    void on_trigger_enter(bv::Collider& other) override;

    void start_shooting();
    void my_spawn_id(int id);
    void damage();
    void damage_is(float damage_done);
    void explode(bv::Vec3 point);
    void die_with_air_strike();
    void died_actions();
    bv::Routine landing();

    bv::Ref<bv::GameObject> player;
    bv::Vec3 player_pos{0.0f};
    bv::Ref<bv::GameObject> cam_transform;
    bv::Ref<dest_positions> dest_script;
    bool is_running = false;
    std::string current_animation;
    bool is_dead = false;
    bv::Vec3 target_point{0.0f};
    int counter = 0;
    int health_value = kFullHealth;
    bool is_soldier_dead = false;
    int bullet_count = 0;
    bv::Ref<InGameGUI> gui_script;
    int my_pos_id = -1;
    std::vector<std::string> animations;
    bv::Ref<bv::Animation> anim;
    bv::Asset<bv::Template> bullet_prefab;
    bv::Ref<bv::GameObject> bullet_fire_pos;
    bv::Asset<bv::Template> blood_prefab;
    bv::Ref<bv::GameObject> blood_ins_pos;
    bv::Asset<bv::Template> air_strike_explosion;
    bv::Ref<bv::GameObject> arrow_ptr;
    bv::Ref<bv::GameObject> health_dis_contrl;
    bool is_paratrooper = false;
    bv::Ref<bv::GameObject> parachute_obj;
    bv::Ref<bv::RigidBody> gameobject_rigid;

private:
    // The clip of a role; empty when the template names fewer clips (it is then not played).
    [[nodiscard]] const std::string& clip(int role) const;
    void play_clip(const std::string& name, float fade);
    void report_health();
    void bleed();
    // Health down by `amount`, the bar told, blood shed.
    void hit(int amount);
    void die(const std::string& clip_name, float fade);
    void fire_bullet();
    void fall_when_dead();
    void hide_parachute();
};

}  // namespace game
