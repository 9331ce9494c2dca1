/*
 * Fires the launcher's shots and runs its reload, barrel spin and lock-on between them. Shoot()
 * spends Ammo, stamps nextFireTime and sets the spin going; update() lets the spin fade, refills
 * the empty magazine and looks after the target that fire_projectile() hands to missiles. Fire
 * rate, lock delay and reload compare time() with stored moments instead of counting down. start()
 * has to come before the first shot, since it fills in the default Owner, the audio source and the
 * screen middle that crosshair_point() aims through.
 */
#include "game/weapon/WeaponLauncher.h"

#include <string>

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/world/audio/audio_source.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/physics/rigid_body.h"
#include "engine/world/scene/camera.h"
#include "game/audio/GameManager1.h"
#include "game/enemies/enemy_spawner.h"
#include "game/level/InGameGUI.h"
#include "game/weapon/DamageBase.h"
#include "game/weapon/player_bullet_mover.h"

namespace game {

BV_DEFINE_COMPONENT(WeaponLauncher)

void WeaponLauncher::describe(bv::Describe<WeaponLauncher>& d) {
    describe_weapon(d);
    d.field("MissileOuter", &WeaponLauncher::MissileOuter);
    d.field("Missile", &WeaponLauncher::Missile);
    d.field("FireRate", &WeaponLauncher::FireRate);
    d.field("Spread", &WeaponLauncher::Spread);
    d.field("ForceShoot", &WeaponLauncher::ForceShoot);
    d.field("NumBullet", &WeaponLauncher::NumBullet);
    d.field("Ammo", &WeaponLauncher::Ammo);
    d.field("AmmoMax", &WeaponLauncher::AmmoMax);
    d.field("InfinityAmmo", &WeaponLauncher::InfinityAmmo);
    d.field("ReloadTime", &WeaponLauncher::ReloadTime);
    d.field("ShowHUD", &WeaponLauncher::ShowHUD);
    d.field("TargetLockOnTexture", &WeaponLauncher::TargetLockOnTexture);
    d.field("TargetLockedTexture", &WeaponLauncher::TargetLockedTexture);
    d.field("DistanceLock", &WeaponLauncher::DistanceLock);
    d.field("TimeToLock", &WeaponLauncher::TimeToLock);
    d.field("AimDirection", &WeaponLauncher::AimDirection);
    d.field("Seeker", &WeaponLauncher::Seeker);
    d.field("Shell", &WeaponLauncher::Shell);
    d.field("ShellLifeTime", &WeaponLauncher::ShellLifeTime);
    d.field("ShellOuter", &WeaponLauncher::ShellOuter);
    d.field("ShellOutForce", &WeaponLauncher::ShellOutForce);
    d.field("Muzzle", &WeaponLauncher::Muzzle);
    d.field("MuzzleLifeTime", &WeaponLauncher::MuzzleLifeTime);
    d.field("SoundGun", &WeaponLauncher::SoundGun);
    d.field("SoundReloading", &WeaponLauncher::SoundReloading);
    d.field("SoundReloaded", &WeaponLauncher::SoundReloaded);
    d.field("timetolockcount", &WeaponLauncher::timetolockcount);
    d.field("nextFireTime", &WeaponLauncher::nextFireTime);
    d.field("target", &WeaponLauncher::target);
    d.field("torqueTemp", &WeaponLauncher::torqueTemp);
    d.field("reloadTimeTemp", &WeaponLauncher::reloadTimeTemp);
    d.field("audio", &WeaponLauncher::audio);
    d.field("Reloading", &WeaponLauncher::Reloading);
    d.field("ReloadingProcess", &WeaponLauncher::ReloadingProcess);
    d.field("is_rocket_launcher", &WeaponLauncher::is_rocket_launcher);
    d.field("rockets_remaining", &WeaponLauncher::rockets_remaining);
    d.field("gui_script", &WeaponLauncher::gui_script);
    d.field("player_bullet", &WeaponLauncher::player_bullet);
    d.field("screen_width_mid", &WeaponLauncher::screen_width_mid);
    d.field("screen_height_mid", &WeaponLauncher::screen_height_mid);
    d.field("muzzle_waiter", &WeaponLauncher::muzzle_waiter);
    d.field("shell_waiter", &WeaponLauncher::shell_waiter);
    d.field("currentOuter", &WeaponLauncher::currentOuter);
    d.message<&WeaponLauncher::Shoot>("Shoot");
    d.message<&WeaponLauncher::Unlock>("Unlock");
    d.message<&WeaponLauncher::increase_rockets>("increase_rockets");
}

void WeaponLauncher::start() {
    if (!Owner) Owner = game_object().root();
    if (!audio) {
        audio = get_component<bv::AudioSource>();
        if (!audio) audio = &game_object().add_component<bv::AudioSource>();
    }
    // The level's allowance replaces the stored rocket count only when the HUD is found; without
    // it rockets_remaining keeps the value it had.
    if (is_rocket_launcher)
        if (bv::GameObject* hud = engine().find_with_tag("ingamegui"))
            if (InGameGUI* gui = hud->get_component<InGameGUI>()) {
                gui_script = gui;
                rockets_remaining = enemy_spawner::max_rockets;
                gui->rocket_remaining = rockets_remaining;
            }
    screen_width_mid = static_cast<float>(engine().screen_width() / 2);
    screen_height_mid = static_cast<float>(engine().screen_height() / 2);
    if (Spread < 0.0f)
        bv::log_warning("WeaponLauncher: " + game_object().path() + ": Spread " + std::to_string(Spread) +
                        " below 0; its shots go straight");
}

// Dropping the target also restarts the lock delay: with TimeToLock 2, an unlock at second 10
// keeps update() from searching until after second 12.
void WeaponLauncher::Unlock() {
    timetolockcount = static_cast<float>(time());
    target = nullptr;
}

// Changes only this launcher's own count; Shoot() hands the HUD the new total when it next fires a
// rocket.
void WeaponLauncher::increase_rockets(int count) { rockets_remaining += count; }

void WeaponLauncher::play(const bv::Asset<bv::AudioClip>& clip) {
    bv::AudioSource* source = audio.get();
    if (source && clip && !GameManager1::isSoundMute) source->play_one_shot(clip);
}

// Casts a ray through the middle of the screen. The zero vector stands for both no camera and no
// hit, and fire_projectile() tests for exactly that value.
bv::Vec3 WeaponLauncher::crosshair_point() {
    bv::Camera* cam = bv::main_camera(engine());
    if (!cam) return bv::Vec3(0.0f);
    const bv::Ray ray = cam->screen_point_to_ray({screen_width_mid, screen_height_mid});
    const std::optional<bv::RaycastHit> hit = bv::raycast(engine(), ray.origin, ray.direction * kRayLength, kRayReach);
    return hit ? hit->point : bv::Vec3(0.0f);
}

void WeaponLauncher::fire_projectile(const bv::Vec3& at, const bv::Quat& pose) {
    // A negative spread would be an inverted range: such a launcher shoots straight.
    const float spread = Spread > 0.0f ? Spread : 0.0f;
    // Each axis is shifted by at most Spread / 100, so the default Spread of 1 moves the forward
    // vector by up to 0.01 per axis. Only the missile branch uses this direction; player bullets
    // ignore the spread.
    const bv::Vec3 direction =
        transform().forward() +
        bv::Vec3(random_real(-spread, spread), random_real(-spread, spread), random_real(-spread, spread)) / 100.0f;
    const bv::Vec3 aim = is_rocket_launcher ? bv::Vec3(0.0f) : crosshair_point();

    if (!player_bullet || is_rocket_launcher) {
        bv::GameObject& copy = bv::instantiate(engine(), *Missile.get(), at, pose);
        if (DamageBase* d = copy.get_component<DamageBase>()) d->Owner = Owner;
        if (WeaponBase* w = copy.get_component<WeaponBase>()) {
            w->Owner = Owner;
            w->Target = target;
        }
        if (glm::length(direction) > 0.0f) copy.transform().set_rotation(bv::look_rotation(bv::normalized(direction)));
        if (RigidbodyProjectile)
            if (bv::RigidBody* body = copy.get_component<bv::RigidBody>()) {
                if (const bv::GameObject* owner = Owner.get())
                    if (const bv::RigidBody* carrier = owner->get_component<bv::RigidBody>())
                        body->set_velocity(carrier->velocity());
                body->add_force(direction * ForceShoot);
            }
        return;
    }
    bv::GameObject& copy = bv::instantiate(engine(), *player_bullet.get(), at, pose);
    if (player_bullet_mover* mover = copy.get_component<player_bullet_mover>()) {
        if (aim != bv::Vec3(0.0f)) {
            mover->target = aim;
        } else {
            // With nothing under the crosshair the bullet still needs a goal: 150 units along the
            // launcher's own forward axis, counted from the camera, or from the launcher if there
            // is no camera.
            const bv::Camera* cam = bv::main_camera(engine());
            const bv::Vec3 eye = cam ? cam->game_object().transform().position() : transform().position();
            mover->target = eye + transform().forward() * kBulletReachWithoutHit;
        }
    }
}

// Reads currentOuter after Shoot() has moved it on, so the case leaves from the outlet of the
// barrel due next. An empty ShellOuter means the launcher's own position. An index past the end of
// the list ejects nothing: with four barrels and two outlets that happens at 2 and 3.
void WeaponLauncher::eject_shell() {
    const bv::GameObject* from = &game_object();
    if (!ShellOuter.empty()) {
        const auto i = static_cast<std::size_t>(currentOuter);
        from = i < ShellOuter.size() ? ShellOuter[i].get() : nullptr;
    }
    if (!from) return;
    const bv::Quat spin = bv::euler(random_real(0.0f, 360.0f), random_real(0.0f, 360.0f), random_real(0.0f, 360.0f));
    bv::GameObject& copy = bv::instantiate(engine(), *Shell.get(), from->transform().position(), spin);
    engine().destroy(copy, ShellLifeTime);
    if (bv::RigidBody* body = copy.get_component<bv::RigidBody>())
        body->add_force(from->transform().forward() * static_cast<float>(ShellOutForce));
}

// The tests come before anything is spent, so a refused shot costs neither a round nor a rocket.
// Reloading is not looked at here; during a reload it is the empty magazine that refuses the shot.
void WeaponLauncher::Shoot() {
    if (is_rocket_launcher && rockets_remaining < 1) return;
    // Endless ammo puts one round in on each call and the decrement below takes it out, so such a
    // launcher can fire whether or not it is reloading.
    if (InfinityAmmo)
        Ammo = 1;
    else if (Ammo < 1)
        return;
    const double now = time();
    // nextFireTime already holds one FireRate added at the end of the last shot, and a second is
    // added here, so shots lie two FireRates apart: at 0.1, a shot at second 5 stores 5.1 and the
    // next passes after 5.2.
    if (!(now > static_cast<double>(nextFireTime + FireRate))) return;
    if (is_rocket_launcher) {
        --rockets_remaining;
        if (InGameGUI* gui = gui_script.get()) gui->rocket_remaining = rockets_remaining;
    }
    nextFireTime = static_cast<float>(now);
    torqueTemp = TorqueSpeedAxis;
    --Ammo;

    bv::Vec3 at = transform().position();
    bv::Quat pose = transform().rotation();
    if (!MissileOuter.empty()) {
        if (currentOuter < 0 || currentOuter >= static_cast<int>(MissileOuter.size())) currentOuter = 0;
        if (const bv::GameObject* barrel = MissileOuter[static_cast<std::size_t>(currentOuter)].get()) {
            at = barrel->transform().position();
            pose = barrel->transform().rotation();
        }
        // With three barrels the index runs 0, 1, 2, 0. It moves on even if the barrel's reference
        // was empty and the shot left from the launcher itself.
        currentOuter = currentOuter + 1 >= static_cast<int>(MissileOuter.size()) ? 0 : currentOuter + 1;
    }

    // The counter moves only while a Muzzle is set, because the && stops at an empty one. Starting
    // from 0, the flash comes with shots 3, 6 and 9.
    if (const bv::Template* flash = Muzzle.get(); flash && ++muzzle_waiter >= kMuzzleEvery) {
        bv::GameObject& copy = bv::instantiate(engine(), *flash, at, pose);
        copy.set_parent(&game_object());
        // Under the barrel point after the one that fired, as the flash has always sat.
        if (!MissileOuter.empty())
            if (bv::GameObject* next = MissileOuter[static_cast<std::size_t>(currentOuter)].get())
                copy.set_parent(next);
        engine().destroy(copy, MuzzleLifeTime);
        muzzle_waiter = 0;
    }

    // Missile gates the whole loop, so it must be set even for a launcher that sends player_bullet
    // instead.
    if (Missile)
        for (int i = 0; i < NumBullet; ++i) fire_projectile(at, pose);

    if (Shell && ++shell_waiter >= kShellEvery) {
        eject_shell();
        shell_waiter = 0;
    }

    if (!SoundGun.empty())
        play(SoundGun[static_cast<std::size_t>(random_int(0, static_cast<int>(SoundGun.size()) - 1))]);
    nextFireTime += FireRate;
}

// AimDirection is a cosine: the default 0.8 admits objects up to about 37 degrees off the forward
// axis. An object at the launcher's own position has no direction to compare and is left out.
bool WeaponLauncher::in_aim_cone(const bv::GameObject& o) const {
    const bv::Vec3 to = o.transform().position() - transform().position();
    if (glm::length(to) <= 0.0f) return false;
    return glm::dot(bv::normalized(to), transform().forward()) >= AimDirection;
}

// The lock goes to the last object of the last tag in TargetTag that has one in the aim cone,
// the last in creation order: each tag is searched from the newest object back, and the search
// stops at the first hit.
bv::GameObject* WeaponLauncher::seek_target() const {
    for (auto tag = TargetTag.rbegin(); tag != TargetTag.rend(); ++tag) {
        const std::vector<bv::GameObject*>& tagged = engine().tagged(*tag);
        for (auto it = tagged.rbegin(); it != tagged.rend(); ++it) {
            bv::GameObject& o = **it;
            // Distance is not tested here; update() drops a find beyond DistanceLock in the same
            // pass, which also restarts the lock delay.
            if (o.active_in_hierarchy() && !o.destroy_requested() && in_aim_cone(o)) return &o;
        }
    }
    return nullptr;
}

void WeaponLauncher::update() {
    if (const InGameGUI* gui = gui_script.get(); gui && gui->Mode != InGameGUI::kModePlaying) return;
    const float dt = delta_time();
    const double now = time();

    if (bv::GameObject* spun = TorqueObject.get()) {
        spun->transform().rotate(torqueTemp * dt);
        // Each pass takes away the share dt of the remaining spin: at a dt of 0.02, 98% is left,
        // so the barrel slows down gradually.
        torqueTemp = bv::lerp(torqueTemp, bv::Vec3(0.0f), dt);
    }

    // Nothing is looked for until the lock time after the last unlock has passed.
    if (Seeker && now > static_cast<double>(timetolockcount + TimeToLock))
        if (bv::GameObject* found = seek_target()) target = found;

    // A search that finds nothing leaves the old target in place, so a lock that went too far or
    // left the cone has to be dropped here. A target at the launcher's own position counts as dead
    // ahead.
    if (const bv::GameObject* locked = target.get()) {
        const bv::Vec3 to = locked->transform().position() - transform().position();
        const float dot = glm::length(to) > 0.0f ? glm::dot(bv::normalized(to), transform().forward()) : 1.0f;
        if (glm::length(to) > DistanceLock || dot <= AimDirection) Unlock();
    }

    // ReloadingProcess is the share still to wait, falling from 1 towards 0: with ReloadTime 1, a
    // quarter of a second in gives 0.75. A ReloadTime of 0 skips the division, and the refill
    // comes in the next pass that gets this far.
    if (Reloading) {
        ReloadingProcess =
            ReloadTime > 0.0f
                ? static_cast<float>((static_cast<double>(reloadTimeTemp + ReloadTime) - now) / ReloadTime)
                : 0.0f;
        if (now >= static_cast<double>(reloadTimeTemp + ReloadTime)) {
            Reloading = false;
            play(SoundReloaded);
            Ammo = AmmoMax;
        }
    } else if (Ammo <= 0) {
        Unlock();
        Reloading = true;
        reloadTimeTemp = static_cast<float>(now);
        play(SoundReloading);
    }
}

}  // namespace game
