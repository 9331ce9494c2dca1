// One scoped bolt-action rifle of the player rig (the active one is tagged "gun"): its fire cycle
// (ready, cooldown, bolt, reload), cases, scope zoom, sway, the aim ray cast after every frame
// while aiming, and the shot itself with its outcome. Tells the HUD "bullet_shooted" and scores,
// sends "donot_aim" / "do_aim_now" to the "Player", "bullet_hit_score" to boards, the
// set_final_* messages to a golden bullet and the announcer's warnings ("interactive_sound").
// The mouse wheel and the + / - keys turn the zoom slider while the level plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace bv {
class AudioSource;
class Camera;
class Slider;
class Animation;
struct Ray;
}  // namespace bv

namespace game {

class FPSController;
class InGameGUI;

// What the latest aim ray found: where, and which object (none for a miss).
struct aim_hit {
    bv::Vec3 point{0.0f};
    bv::Ref<bv::GameObject> object;

    static void describe(bv::Fields<aim_hit>& f);
};

class Gun : public bv::Component {
    BV_COMPONENT(Gun)

    // Values of `gunState`.
    static constexpr int kReady = 0;
    static constexpr int kCooldown = 1;
    static constexpr int kBolting = 2;
    static constexpr int kReloadPending = 3;
    static constexpr int kReloading = 4;
    // Shots pass through layer 9.
    static constexpr std::uint32_t kShotLayers = static_cast<std::uint32_t>(-513);

    // The share of the zoom slider's range one wheel notch or + / - press turns.
    static constexpr float kZoomStep = 0.1f;

    static int IndexZoom;
    static bool Zooming;

    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void late_update() override;

    void SetActive(bool active);
    void Shoot();
    void Reload();
    void Zoom();
    void ZoomDelta(int plus);
    void disable_zoom();
    void bullet_fired();
    void bullet_wasted();
    [[nodiscard]] bv::Vec3 not_golden_bullet();
    [[nodiscard]] bv::Vec3 golden_bullet();
    void this_is_golden_shot();
    void make_true_late_update();
    void make_false_late_update();
    void alarm_enemies();

    bool once = false;
    bv::Ref<bv::GameObject> MissileOuter;
    bv::Asset<bv::Template> player_bullet;
    bool Active = true;
    bv::Asset<bv::Template> Bullets;
    float LifeTimeBullet = 5.0f;
    bv::Asset<bv::Template> Shell;
    bv::Ref<bv::GameObject> ShellSpawn;
    bv::Ref<bv::Camera> NormalCamera;
    float FireRate = 0.2f;
    float KickPower = 10.0f;
    std::vector<float> ZoomFOVLists;
    float CooldownTime = 0.8f;
    float BoltTime = 0.35f;
    bool HideGunWhileZooming = true;
    bv::Asset<bv::AudioClip> SoundGunFire;
    bv::Asset<bv::AudioClip> SoundBoltEnd;
    bv::Asset<bv::AudioClip> SoundBoltStart;
    bv::Asset<bv::AudioClip> SoundReloadStart;
    bv::Asset<bv::AudioClip> SoundReloadEnd;
    float MouseSensitive = 1.0f;
    bool SemiAuto = false;
    bool InfinityAmmo = true;
    int BulletNum = 1;
    int Clip = 30;
    int ClipSize = 30;
    int AmmoIn = 1;
    int AmmoPack = 90;
    int AmmoPackMax = 90;
    bv::Ref<bv::GameObject> bow;
    bv::Ref<bv::GameObject> scope_mid_point;
    bool start_late_update = false;
    float MouseSensitiveZoom = 0.5f;
    bool boltout = false;
    float timefire = 0.0f;
    bool is_golden_bullet = false;
    int gunState = kReady;
    bv::Ref<bv::AudioSource> audiosource;
    float fovTemp = 0.0f;
    float cooldowntime = 0.0f;
    bv::Quat rotationTemp{1.0f, 0.0f, 0.0f, 0.0f};
    bv::Vec3 positionTemp{0.0f};
    std::string IdlePose = "Idle";
    std::string ShootPose = "Shoot";
    std::string ReloadPose = "Reload";
    std::string BoltPose = "Bolt";
    bv::Ref<FPSController> FPSmotor;
    bv::Ref<bv::GameObject> zoom_panel;
    bv::Ref<bv::GameObject> non_zoom_panel;
    float screen_width_mid = 0.0f;
    float screen_height_mid = 0.0f;
    bv::Ref<InGameGUI> gui_script;
    bool show_bow = false;
    int bullet_missed = 0;
    int max_bullet_threshold = 5;
    bv::Ref<bv::Camera> cam;
    bool flag_alarmed = false;
    bool hide_bow = false;
    int cons_bullet_miss = 0;
    bv::Ref<bv::GameObject> golden_bullet_pos;
    bv::Asset<bv::Template> golden_bullet_obj;
    bv::Ref<bv::Slider> zoom_slider;
    float zoom_threshold = 0.0f;
    int clip_size_bullets = 0;
    bool first_time = true;
    bv::Ref<bv::GameObject> clip_size_panel;
    bv::Ref<bv::GameObject> head_shot_obj;
    std::string texture;
    aim_hit hit;
    bv::Ref<bv::GameObject> hit_game_object;

private:
    // The shot ray of the main camera through a screen point, stored in `hit`; false on a miss.
    bool cast_shot_ray(bv::Vec2 screen);
    void state_step(bv::Animation& anim);
    void zoom_from_wheel_and_keys();
    void bolt_kick(float roll, float recoil);
    void eject_case();
    void refill();
    void play_sound(const bv::Asset<bv::AudioClip>& sound);
    void make_current(bv::Animation& anim, const std::string& clip_name);
    void send_to_tag(std::string_view tag, bv::MessageId name, const bv::Arg& arg = {});
};

}  // namespace game
