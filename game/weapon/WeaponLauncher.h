// One launcher of the player's weapon holder: fire rate, magazine and reload, barrel points used
// in turn, a muzzle flash every third shot and a case every fourth, fire sounds (silent while
// sound is muted), an optional lock-on target handed to its missiles. A rocket launcher takes its
// stock from the level's allowance (enemy_spawner.max_rockets) and keeps the HUD's
// ("ingamegui") count; any other launcher sends a player bullet to where the crosshair points.
// Answers "Shoot", "Unlock" and "increase_rockets".
#pragma once

#include <string>
#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"
#include "game/weapon/WeaponBase.h"

namespace bv {
class AudioSource;
}

namespace game {

class InGameGUI;

class WeaponLauncher : public WeaponBase {
    BV_COMPONENT(WeaponLauncher)

    static constexpr int kMuzzleEvery = 3;
    static constexpr int kShellEvery = 4;
    static constexpr float kRayLength = 1000.0f;
    static constexpr float kRayReach = 1500.0f;
    static constexpr float kBulletReachWithoutHit = 150.0f;

    void start() override;
    void update() override;

    void Shoot();
    void Unlock();
    void increase_rockets(int count);

    std::vector<bv::Ref<bv::GameObject>> MissileOuter;
    bv::Asset<bv::Template> Missile;
    float FireRate = 0.1f;
    float Spread = 1.0f;
    float ForceShoot = 8000.0f;
    int NumBullet = 1;
    int Ammo = 10;
    int AmmoMax = 10;
    bool InfinityAmmo = false;
    float ReloadTime = 1.0f;
    bool ShowHUD = true;              // not read
    std::string TargetLockOnTexture;  // not read
    std::string TargetLockedTexture;  // not read
    float DistanceLock = 200.0f;
    float TimeToLock = 2.0f;
    float AimDirection = 0.8f;
    bool Seeker = false;
    bv::Asset<bv::Template> Shell;
    float ShellLifeTime = 4.0f;
    std::vector<bv::Ref<bv::GameObject>> ShellOuter;
    int ShellOutForce = 300;
    bv::Asset<bv::Template> Muzzle;
    float MuzzleLifeTime = 0.02f;
    std::vector<bv::Asset<bv::AudioClip>> SoundGun;
    bv::Asset<bv::AudioClip> SoundReloading;
    bv::Asset<bv::AudioClip> SoundReloaded;
    float timetolockcount = 0.0f;
    float nextFireTime = 0.0f;
    bv::Ref<bv::GameObject> target;
    bv::Vec3 torqueTemp{0.0f};
    float reloadTimeTemp = 0.0f;
    bv::Ref<bv::AudioSource> audio;
    bool Reloading = false;
    float ReloadingProcess = 0.0f;
    bool is_rocket_launcher = false;
    int rockets_remaining = 0;
    bv::Ref<InGameGUI> gui_script;
    bv::Asset<bv::Template> player_bullet;
    float screen_width_mid = 0.0f;
    float screen_height_mid = 0.0f;
    int muzzle_waiter = 0;
    int shell_waiter = 0;
    int currentOuter = 0;

private:
    [[nodiscard]] bool in_aim_cone(const bv::GameObject& o) const;
    // The object a seeker locks on to now, or null: see update().
    [[nodiscard]] bv::GameObject* seek_target() const;
    [[nodiscard]] bv::Vec3 crosshair_point();
    void fire_projectile(const bv::Vec3& at, const bv::Quat& pose);
    void eject_shell();
    void play(const bv::Asset<bv::AudioClip>& clip);
    bool spread_logged_ = false;
};

}  // namespace game
