/*
 * Runs one rifle from the per-frame hooks: update advances the fire cycle and the camera's angle,
 * fixed_update sways the model, and late_update refreshes the aim ray while aiming is switched on.
 * Shoot does not aim by itself: it judges the result the latest ray left in `hit`, except for a
 * golden shot, which first casts a new ray through the screen centre. A bolt-action shot empties
 * the chamber and starts the cooldown, and state_step then works the bolt until the rifle is ready
 * again. The animation clips act as the clock for the bolt and the reload.
 */
#include "game/weapon/Gun.h"

#include <algorithm>
#include <cmath>

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/world/animation/animation.h"
#include "engine/world/audio/audio_source.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/physics/rigid_body.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/slider.h"
#include "game/enemies/enemy_controller.h"
#include "game/level/InGameGUI.h"
#include "game/progression/game_data.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/guided_golden_shot.h"
#include "game/weapon/ring_score.h"
#include "game/weapon/target_controller.h"

namespace game {

// Static, so all rifles share one zoom state; start and SetActive both reset it, which keeps a
// zoom from carrying over to the next rifle.
int Gun::IndexZoom = 0;
bool Gun::Zooming = false;

namespace {

// The name on the reference wins; an unnamed one borrows the name of the clip it points to. The
// test on `a` keeps an unset reference from being followed.
std::string clip_name(const bv::Asset<bv::AnimationClip>& a) { return a.name.empty() && a ? a->name : a.name; }

// Returns a pointer into the animation's own clip or list, so it must not be kept once those
// change. Null means the rifle has no such clip, which state_step uses to decide whether a reload
// can run.
const bv::Asset<bv::AnimationClip>* find_clip(const bv::Animation& anim, std::string_view name) {
    if (anim.clip && clip_name(anim.clip) == name) return &anim.clip;
    for (const bv::Asset<bv::AnimationClip>& a : anim.clips)
        if (a && clip_name(a) == name) return &a;
    return nullptr;
}

void set_shown(const bv::Ref<bv::GameObject>& object, bool shown) {
    if (bv::GameObject* o = object.get()) o->set_active(shown);
}

}  // namespace

void aim_hit::describe(bv::Fields<aim_hit>& f) {
    f.field("point", &aim_hit::point);
    f.field("object", &aim_hit::object);
}

BV_DEFINE_COMPONENT(Gun)

void Gun::describe(bv::Describe<Gun>& d) {
    d.field("once", &Gun::once);
    d.field("MissileOuter", &Gun::MissileOuter);
    d.field("player_bullet", &Gun::player_bullet);
    d.field("Active", &Gun::Active);
    d.field("Bullets", &Gun::Bullets);
    d.field("LifeTimeBullet", &Gun::LifeTimeBullet);
    d.field("Shell", &Gun::Shell);
    d.field("ShellSpawn", &Gun::ShellSpawn);
    d.field("NormalCamera", &Gun::NormalCamera);
    d.field("FireRate", &Gun::FireRate);
    d.field("KickPower", &Gun::KickPower);
    d.field("ZoomFOVLists", &Gun::ZoomFOVLists);
    d.static_field("IndexZoom", &Gun::IndexZoom);
    d.field("CooldownTime", &Gun::CooldownTime);
    d.field("BoltTime", &Gun::BoltTime);
    d.field("HideGunWhileZooming", &Gun::HideGunWhileZooming);
    d.field("SoundGunFire", &Gun::SoundGunFire);
    d.field("SoundBoltEnd", &Gun::SoundBoltEnd);
    d.field("SoundBoltStart", &Gun::SoundBoltStart);
    d.field("SoundReloadStart", &Gun::SoundReloadStart);
    d.field("SoundReloadEnd", &Gun::SoundReloadEnd);
    d.field("MouseSensitive", &Gun::MouseSensitive);
    d.static_field("Zooming", &Gun::Zooming);
    d.field("SemiAuto", &Gun::SemiAuto);
    d.field("InfinityAmmo", &Gun::InfinityAmmo);
    d.field("BulletNum", &Gun::BulletNum);
    d.field("Clip", &Gun::Clip);
    d.field("ClipSize", &Gun::ClipSize);
    d.field("AmmoIn", &Gun::AmmoIn);
    d.field("AmmoPack", &Gun::AmmoPack);
    d.field("AmmoPackMax", &Gun::AmmoPackMax);
    d.field("bow", &Gun::bow);
    d.field("scope_mid_point", &Gun::scope_mid_point);
    d.field("start_late_update", &Gun::start_late_update);
    d.field("MouseSensitiveZoom", &Gun::MouseSensitiveZoom);
    d.field("boltout", &Gun::boltout);
    d.field("timefire", &Gun::timefire);
    d.field("is_golden_bullet", &Gun::is_golden_bullet);
    d.field("gunState", &Gun::gunState);
    d.field("audiosource", &Gun::audiosource);
    d.field("fovTemp", &Gun::fovTemp);
    d.field("cooldowntime", &Gun::cooldowntime);
    d.field("rotationTemp", &Gun::rotationTemp);
    d.field("positionTemp", &Gun::positionTemp);
    d.field("IdlePose", &Gun::IdlePose);
    d.field("ShootPose", &Gun::ShootPose);
    d.field("ReloadPose", &Gun::ReloadPose);
    d.field("BoltPose", &Gun::BoltPose);
    d.field("FPSmotor", &Gun::FPSmotor);
    d.field("zoom_panel", &Gun::zoom_panel);
    d.field("non_zoom_panel", &Gun::non_zoom_panel);
    d.field("screen_width_mid", &Gun::screen_width_mid);
    d.field("screen_height_mid", &Gun::screen_height_mid);
    d.field("gui_script", &Gun::gui_script);
    d.field("show_bow", &Gun::show_bow);
    d.field("bullet_missed", &Gun::bullet_missed);
    d.field("max_bullet_threshold", &Gun::max_bullet_threshold);
    d.field("cam", &Gun::cam);
    d.field("flag_alarmed", &Gun::flag_alarmed);
    d.field("hide_bow", &Gun::hide_bow);
    d.field("cons_bullet_miss", &Gun::cons_bullet_miss);
    d.field("golden_bullet_pos", &Gun::golden_bullet_pos);
    d.field("golden_bullet_obj", &Gun::golden_bullet_obj);
    d.field("zoom_slider", &Gun::zoom_slider);
    d.field("zoom_threshold", &Gun::zoom_threshold);
    d.field("clip_size_bullets", &Gun::clip_size_bullets);
    d.field("first_time", &Gun::first_time);
    d.field("clip_size_panel", &Gun::clip_size_panel);
    d.field("head_shot_obj", &Gun::head_shot_obj);
    d.field("texture", &Gun::texture);
    d.field("hit", &Gun::hit);
    d.field("hit_game_object", &Gun::hit_game_object);

    // Senders reach these methods by the string, not by the C++ name, so a method can be renamed
    // freely but its string cannot.
    d.message<&Gun::SetActive>("SetActive");
    d.message<&Gun::Shoot>("Shoot");
    d.message<&Gun::Reload>("Reload");
    d.message<&Gun::Zoom>("Zoom");
    d.message<&Gun::ZoomDelta>("ZoomDelta");
    d.message<&Gun::disable_zoom>("disable_zoom");
    d.message<&Gun::bullet_fired>("bullet_fired");
    d.message<&Gun::bullet_wasted>("bullet_wasted");
    d.message<&Gun::this_is_golden_shot>("this_is_golden_shot");
    d.message<&Gun::make_true_late_update>("make_true_late_update");
    d.message<&Gun::make_false_late_update>("make_false_late_update");
    d.message<&Gun::alarm_enemies>("alarm_enemies");
}

// Records the rest pose before any sway is applied. fixed_update measures each offset from this
// pose, so taking it later would build a swayed position into the rest position.
void Gun::awake() {
    rotationTemp = transform().local_rotation();
    positionTemp = transform().local_position();
    bullet_missed = 0;
}

void Gun::start() {
    bv::Engine& e = engine();
    if (bv::GameObject* o = e.find_with_tag("gun_view_camera")) cam = o->get_component<bv::Camera>();
    IndexZoom = 0;
    // The fire cycle waits on clip times, so the clips have to advance even when the rifle is not
    // being drawn.
    if (bv::Animation* anim = get_component<bv::Animation>()) anim->animate_off_screen = true;
    FPSmotor = game_object().root()->get_component_in_children<FPSController>(true);
    Zooming = false;
    set_shown(zoom_panel, false);
    audiosource = get_component<bv::AudioSource>();
    if (const bv::Camera* c = NormalCamera.get()) fovTemp = c->field_of_view;
    // One round starts in the chamber, so the rifle can fire at once instead of working the bolt
    // first.
    AmmoIn = 1;
    game_data& data = game_data::Instance(e);
    clip_size_bullets = data.ist_clip_size;
    // The halving is done on integers, so an odd width such as 1281 gives 640.
    screen_width_mid = static_cast<float>(e.screen_width() / 2);
    screen_height_mid = static_cast<float>(e.screen_height() / 2);
    if (!gui_script)
        if (bv::GameObject* o = e.find_with_tag("ingamegui")) gui_script = o->get_component<InGameGUI>();
    // The number of degrees the full slider takes off the zoomed view: a `zoom` of 3 gives 5 * 3 +
    // 5 = 20.
    zoom_threshold = static_cast<float>(5 * data.zoom + 5);
}

void Gun::update() {
    bv::Animation* anim = get_component<bv::Animation>();
    if (!anim || !Active) return;

    // Hides the bow on the first frame of the shot. `hide_bow` then stops the second test from
    // repeating this until Shoot clears it, and clearing `show_bow` arms the block below to bring
    // the bow back.
    if (anim->normalized_time(ShootPose) > 0.99f || (anim->is_playing(ShootPose) && !hide_bow)) {
        set_shown(bow, false);
        hide_bow = true;
        show_bow = false;
    }
    // The bow returns once, halfway through the bolt clip; `show_bow` blocks further calls until
    // the next shot.
    if (anim->normalized_time(BoltPose) > 0.5f && !show_bow) {
        set_shown(bow, true);
        show_bow = true;
    }
    // Runs on the rifle's first frame: it is what lets the first aim start.
    if ((anim->normalized_time(BoltPose) > 0.99f || !anim->is_playing(BoltPose)) && !once) {
        anim->cross_fade(IdlePose);
        send_to_tag("Player", "do_aim_now");
        once = true;
    }

    state_step(*anim);
    zoom_from_wheel_and_keys();

    // Written every frame, so a change of `Zooming` from any method reaches the rig at the next
    // update without having to notify it.
    if (FPSController* rig = FPSmotor.get()) {
        const float mult = Zooming ? MouseSensitiveZoom : MouseSensitive;
        rig->sensitivityXMult = mult;
        rig->sensitivityYMult = mult;
        rig->Noise = Zooming;
    }

    if (bv::Camera* view = NormalCamera.get()) {
        if (!Zooming) {
            // Closes a tenth of the remaining gap each frame: from 20 towards 60 the angle goes to
            // 24, then 27.6, and so on, quick at first and slower near the end.
            view->field_of_view += (fovTemp - view->field_of_view) / 10.0f;
        } else if (!ZoomFOVLists.empty()) {
            // The list only decides whether this rifle zooms at all; the angle comes from the
            // slider. With a threshold of 20, slider values of 0, 0.5 and 1 give 40, 30 and 20
            // degrees.
            if (const bv::Slider* slider = zoom_slider.get())
                view->field_of_view = 40.0f - slider->value * zoom_threshold;
        }
    }

    // Slow motion lowers the rifle's sounds with it, but not below half pitch: a time scale of 0.3
    // still plays at 0.5.
    if (bv::AudioSource* source = audiosource.get()) source->set_pitch(std::max(0.5f, bv::Engine::time_scale()));
}

// Desktop controls: each wheel notch or press of + / - turns the zoom slider a tenth of its range,
// within the rifle's limits (the slider's ends), while the level plays and the slider is shown.
void Gun::zoom_from_wheel_and_keys() {
    bv::Slider* slider = zoom_slider.get();
    const InGameGUI* gui = gui_script.get();
    if (!slider || !slider->interactable || !slider->is_active_and_enabled()) return;
    if (!gui || gui->Mode != InGameGUI::kModePlaying) return;
    const bv::Input& in = engine().input();
    float notches = in.axis("Mouse ScrollWheel");
    for (std::string_view key : {"+", "=", "keypad +"})
        if (in.key_pressed(key)) notches += 1.0f;
    for (std::string_view key : {"-", "keypad -"})
        if (in.key_pressed(key)) notches -= 1.0f;
    // Opposite keys can cancel out to zero, and a non-finite wheel value would otherwise end up in
    // the slider and from there in the camera angle.
    if (notches == 0.0f || !std::isfinite(notches)) return;
    // Scaling by the slider's range keeps a notch at the same share for any limits: on a slider
    // from 0 to 1 two notches add 0.2, on one from 0 to 5 they add 1.
    slider->set_value(slider->value + notches * kZoomStep * (slider->max_value - slider->min_value));
}

// Makes at most one state change per call. After a bolt-action shot the path is cooldown, ready
// with an empty chamber, bolting, then ready with one round; an empty clip takes the reload states
// before the bolt.
void Gun::state_step(bv::Animation& anim) {
    switch (gunState) {
        case kReady:
            // With a round in the chamber the rifle rests here until Shoot or Reload changes the
            // state; the lines below run only for an empty chamber.
            if (AmmoIn >= 1) return;
            if (Clip < 1) {
                gunState = kReloadPending;
                return;
            }
            make_current(anim, BoltPose);
            anim.cross_fade(BoltPose, 0.5f);
            // Aiming stays off while the bolt moves; the matching "do_aim_now" is sent when the
            // bolt finishes, so any new way out of kBolting must send it too.
            send_to_tag("Player", "donot_aim");
            gunState = kBolting;
            bolt_kick(20.0f, 0.2f);
            play_sound(SoundBoltStart);
            Clip -= 1;
            return;
        case kCooldown:
            // A shot at 12.0 with a cooldown of 0.8 makes the rifle ready at 12.8. The bolt starts
            // on a later update, through the kReady case.
            if (time() >= static_cast<double>(cooldowntime) + CooldownTime) gunState = kReady;
            return;
        case kBolting:
            // Keeps the bolt going, but a bolt that has already run to its end stays there so the
            // checks below see it finished instead of starting it over.
            if (!anim.is_playing(BoltPose) && anim.normalized_time(BoltPose) <= 0.9f) anim.play(BoltPose);
            // `BoltTime` is a fraction of the clip, not seconds: 0.35 throws the case when 35% of
            // the bolt has played. `boltout` limits this to one case per shot, because the
            // condition stays true for the rest of the clip.
            if (anim.normalized_time(BoltPose) > BoltTime && Shell && ShellSpawn && !boltout) {
                eject_case();
                boltout = true;
                bolt_kick(-5.0f, 0.1f);
            }
            if (anim.normalized_time(BoltPose) > 0.9f) {
                send_to_tag("Player", "do_aim_now");
                gunState = kReady;
                // The chamber is filled before bullet_fired, because that message carries the
                // current `AmmoIn` to the clip panel.
                AmmoIn = 1;
                bullet_fired();
                anim.cross_fade(IdlePose);
                play_sound(SoundBoltEnd);
            }
            return;
        case kReloadPending:
            // Without a reload clip or spare rounds the state stays pending, and Shoot refuses to
            // fire in it. The test repeats at each update, so added ammunition starts the reload
            // by itself.
            if (find_clip(anim, ReloadPose) && AmmoPack > 0) {
                make_current(anim, ReloadPose);
                anim.cross_fade(ReloadPose, 0.5f);
                gunState = kReloading;
                Zooming = false;
                play_sound(SoundReloadStart);
            }
            return;
        case kReloading:
            // The rounds arrive when 90% of the clip has played, not when the reload starts. The
            // chamber is left as it was, so a rifle that came here empty works its bolt next.
            if (find_clip(anim, ReloadPose) && anim.normalized_time(ReloadPose) > 0.9f) {
                gunState = kReady;
                refill();
                if (Clip >= 1) {
                    anim.cross_fade(IdlePose);
                    play_sound(SoundReloadEnd);
                }
            }
            return;
        default: return;
    }
}

// The clip is replaced, not topped up. With a clip size of 30 and 40 rounds in the pack, the first
// refill leaves 30 in the clip and 10 in the pack, the second leaves 10 and 0. With infinite
// ammunition the pack is never touched.
void Gun::refill() {
    if (InfinityAmmo) {
        Clip = ClipSize;
        return;
    }
    Clip = std::min(AmmoPack, ClipSize);
    AmmoPack = std::max(0, AmmoPack - ClipSize);
}

// Jolts the view only through the scope; unzoomed, the bolt leaves the camera still. Opening the
// bolt passes a roll of 20 and throwing the case passes -5, so the second jolt tips the other way.
void Gun::bolt_kick(float roll, float recoil) {
    FPSController* rig = FPSmotor.get();
    if (!rig || !Zooming) return;
    rig->localCameraRotationOffset = bv::Vec3(0.0f, 0.0f, roll);
    rig->stunY = recoil;
}

void Gun::eject_case() {
    const bv::Template* shell = Shell.get();
    bv::GameObject* spawn = ShellSpawn.get();
    if (!shell || !spawn) return;
    bv::Engine& e = engine();
    bv::GameObject& copy = bv::instantiate(e, *shell, spawn->transform().position(), spawn->transform().rotation());
    if (bv::RigidBody* body = copy.get_component<bv::RigidBody>()) {
        body->add_force(spawn->transform().right() * 2.0f);
        const bv::Vec3 spin{random_real(0.0f, 360.0f), random_real(0.0f, 360.0f), random_real(0.0f, 360.0f)};
        body->add_torque(bv::to_euler(bv::euler(spin)) * 10.0f);
    }
    // Each case removes itself after a delay, so long firing does not fill the level with them.
    e.destroy(copy, 5.0f);
}

// Sways the model around the rest pose taken in awake. It runs on the fixed step, so the easing
// factors below act on equal time slices.
void Gun::fixed_update() {
    FPSController* rig = FPSmotor.get();
    if (!rig || !Active) return;
    const float speed = bv::clamp(rig->character_speed(), 0.0f, 10.0f);
    float amplitude = 0.1f;
    float frequency = 1.0f;
    if (speed > 2.0f) {
        amplitude = 0.2f;
        frequency = 1.4f;
    } else if (speed < 1.0f) {
        // Near standstill a frequency of 0 freezes the sway: the sine is 0 and the cosine 1, which
        // leaves a constant lift of 0.05 * 0.3 = 0.015.
        amplitude = 0.05f;
        frequency = 0.0f;
    }
    const auto t = static_cast<float>(time());
    const bv::Vec3 offset{amplitude * 0.2f * std::sin(frequency * 5.0f * t),
                          amplitude * 0.3f * std::cos(frequency * 10.0f * t), 0.0f};
    const float step = engine().fixed_delta_time();
    bv::Transform& model = transform();
    // Moves part of the way to the target each step; with a step of 0.02 that is 8% of the
    // distance, so a jump between the speed bands is smoothed out.
    model.set_local_position(bv::lerp(model.local_position(), positionTemp + offset, 4.0f * step));
    const bv::Vec3 lag{rig->rotationDif.x, rig->rotationDif.y, rig->direction.x * 7.0f};
    // The target is built from the rest rotation each time, so the lag cannot add up from step to
    // step.
    const bv::Quat target = bv::euler(bv::to_euler(rotationTemp) + lag);
    model.set_local_rotation(bv::slerp(model.local_rotation(), target, 3.0f * step));
}

// Runs after the frame's updates, so the ray starts from where the scope and the camera ended up.
// While switched off, `hit` keeps its last result.
void Gun::late_update() {
    if (!start_late_update) return;
    const bv::Camera* rifle_camera = cam.get();
    const bv::GameObject* mid = scope_mid_point.get();
    if (!rifle_camera || !mid) return;
    // Two cameras take part: the rifle camera tells where the scope mark appears on screen, and
    // the main camera then casts through that same point into the level.
    const bv::Vec3 s = rifle_camera->world_to_screen_point(mid->transform().position());
    cast_shot_ray({s.x, s.y});
}

bool Gun::cast_shot_ray(bv::Vec2 screen) {
    // Cleared before anything can fail, so a miss or an absent main camera never leaves the
    // previous target behind for Shoot to score.
    hit = {};
    hit_game_object.reset();
    bv::Camera* view = bv::main_camera(engine());
    if (!view) return false;
    const bv::Ray ray = view->screen_point_to_ray(screen);
    const std::optional<bv::RaycastHit> found =
        bv::raycast(engine(), ray.origin, ray.direction * 1000.0f, 5000.0f, kShotLayers);
    if (!found) return false;
    hit.point = found->point;
    hit.object = found->object;
    hit_game_object = found->object;
    return true;
}

void Gun::Shoot() {
    // Copied before the golden recast, which clears `hit`; `p` is the point later handed to the
    // bullet for a blocker.
    bv::Vec3 p = hit.point;
    if (!Active) return;
    // For a SemiAuto rifle this interval is the main limit on its rate, since it stays in kReady
    // after a shot that leaves rounds in the clip.
    if (!(time() > static_cast<double>(timefire) + FireRate)) return;
    if (gunState != kReady || AmmoIn < 1) return;

    if (FPSController* rig = FPSmotor.get()) rig->stunY = KickPower;
    play_sound(SoundGunFire);
    if (InGameGUI* gui = gui_script.get()) gui->bullet_shooted();

    if (is_golden_bullet) {
        is_golden_bullet = false;
        // The window may have changed size since the rifle started.
        screen_width_mid = static_cast<float>(engine().screen_width() / 2);
        screen_height_mid = static_cast<float>(engine().screen_height() / 2);
        // If this ray misses, `hit` is left empty and the shot counts as a miss, whatever the
        // scope pointed at before.
        if (cast_shot_ray({screen_width_mid, screen_height_mid})) p = hit.point;
    }
    // Read only after the golden recast, which may have replaced the target.
    bv::GameObject* target = hit_game_object.get();

    int ring_score = 0;
    if (target && target->compare_tag("shooting_target")) {
        // A guided shot scores the best ring of whatever board it reaches; its flag is spent on
        // that board even when the board lacks its controller.
        target_controller* board = target->get_component<target_controller>();
        if (guided_golden_shot::is_auto_shot) {
            if (board)
                if (const bv::GameObject* centre = board->center_transform.get())
                    hit.point = centre->transform().position();
            guided_golden_shot::is_auto_shot = false;
        }
        // The call scores the point on the board; without a controller the score stays 0. For a
        // guided shot the point has already been moved to the board's centre.
        if (board) ring_score = board->bullet_hit_at(hit.point.x, hit.point.y, hit.point.z);
    }

    bv::Engine& e = engine();
    if (!target) {
        bullet_missed += 1;
        bullet_wasted();
    } else if (target->compare_tag("blocker")) {
        if (const bv::Template* bullet = player_bullet.get())
            if (const bv::GameObject* muzzle = MissileOuter.get()) {
                bv::GameObject& copy =
                    bv::instantiate(e, *bullet, muzzle->transform().position(), bv::Quat(1, 0, 0, 0));
                // Offers the target and the point to each component of the bullet by field name;
                // the result is discarded, so a component without such a field does not matter.
                for (const auto& c : copy.components()) {
                    (void)bv::set_field(*c, "target_object", bv::Arg(target));
                    (void)bv::set_field(*c, "target", bv::Arg(p));
                }
            }
        bullet_missed += 1;
        cons_bullet_miss += 1;
        bullet_wasted();
        send_to_tag("interactive_sound", "play_dont_waste_bullet");
    } else if (target->compare_tag("shooting_target") && rings::is_golden(ring_score)) {
        // The board is not told the score here. The golden bullet carries the point, the board and
        // the score instead.
        if (const bv::Template* golden = golden_bullet_obj.get())
            if (const bv::GameObject* from = golden_bullet_pos.get()) {
                bv::GameObject& copy = bv::instantiate(e, *golden, from->transform().position(), bv::Quat(1, 0, 0, 0));
                send_to(copy, "set_final_target", hit.point);
                send_to(copy, "set_final_gb", bv::Arg(target));
                send_to(copy, "set_final_score", ring_score);
            }
        cons_bullet_miss = 0;
    } else if (target->compare_tag("shooting_target")) {
        // An ordinary hit reports to the board at once, and like a golden one it ends the run of
        // consecutive misses.
        send_to(*target, "bullet_hit_score", ring_score);
        cons_bullet_miss = 0;
    } else {
        bullet_missed += 1;
        cons_bullet_miss += 1;
        // `bullet_missed` was raised just above, so 1 means the first miss, which is always
        // announced; later ones are announced by chance.
        if (bv::GameObject* announcer = e.find_with_tag("interactive_sound"))
            if (bullet_missed == 1 || random_int(0, 1) == 0) send_to(*announcer, "play_dont_waste_bullet");
        bullet_wasted();
    }

    boltout = false;
    if (bv::Animation* anim = get_component<bv::Animation>()) {
        // Stopping first makes the shot clip start from its beginning even when an earlier one is
        // still playing.
        anim->stop();
        anim->play(ShootPose);
    }
    hide_bow = false;
    // Both timers start at the shot: `timefire` spaces the shots and `cooldowntime` is what
    // state_step waits on.
    timefire = cooldowntime = static_cast<float>(time());
    if (SemiAuto) {
        if (Shell && ShellSpawn) eject_case();
        if (Clip <= 0) {
            gunState = kReloadPending;
        } else {
            AmmoIn = clip_size_bullets;
            bullet_fired();
            Clip -= 1;
        }
    } else {
        // The empty chamber together with the cooldown is what makes state_step work the bolt once
        // the wait is over.
        gunState = kCooldown;
        AmmoIn -= 1;
    }
    bullet_fired();
}

// Switching in either direction drops the zoom and snaps the camera to `fovTemp` instead of easing
// there, so `fovTemp` has to be set before the first call.
void Gun::SetActive(bool active) {
    Active = active;
    game_object().set_active(active);
    Zooming = false;
    set_shown(zoom_panel, false);
    IndexZoom = 0;
    if (bv::Camera* view = NormalCamera.get()) view->field_of_view = fovTemp;
}

// Accepted only when ready, so a request cannot cut short a running cooldown, bolt or reload.
void Gun::Reload() {
    if (gunState == kReady) gunState = kReloadPending;
}

void Gun::Zoom() { Zooming = !Zooming; }

void Gun::ZoomDelta(int plus) {
    if (!Active) return;
    // Converted to int before subtracting, so an empty list gives -1 rather than wrapping round,
    // and the index then stays at 0. A `plus` of 0 counts as a step down.
    const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
    if (plus > 0) {
        if (IndexZoom < last) IndexZoom += 1;
    } else if (IndexZoom > 0) {
        IndexZoom -= 1;
    }
}

void Gun::disable_zoom() {
    Zooming = false;
    set_shown(zoom_panel, false);
}

void Gun::bullet_fired() {
    if (bv::GameObject* panel = clip_size_panel.get()) send_to(*panel, "set_bullet_active", AmmoIn);
}

void Gun::bullet_wasted() {
    if (InGameGUI* gui = gui_script.get()) gui->add_score(0);
}

// A missing camera or scope mark gives the zero vector, which a caller cannot tell from a real
// screen position of zero.
bv::Vec3 Gun::not_golden_bullet() {
    const bv::Camera* rifle_camera = cam.get();
    const bv::GameObject* mid = scope_mid_point.get();
    if (!rifle_camera || !mid) return bv::Vec3(0.0f);
    return rifle_camera->world_to_screen_point(mid->transform().position());
}

bv::Vec3 Gun::golden_bullet() { return {screen_width_mid, screen_height_mid, 0.0f}; }

void Gun::this_is_golden_shot() { is_golden_bullet = true; }
void Gun::make_true_late_update() { start_late_update = true; }
void Gun::make_false_late_update() { start_late_update = false; }

// Every shot alarms the soldiers standing in the level, so a wave that arrives later is alarmed by
// the next shot; the announcer says "spotted" only when the shot reached a soldier not known to be
// firing already, not at every shot of the level (and never in a level without soldiers). A
// paratrooper opens fire when it lands, whatever the alarm, so it is not announced here.
void Gun::alarm_enemies() {
    bv::Engine& e = engine();
    bool newly_alarmed = false;
    for (bv::GameObject* soldier : e.find_all_with_tag("enemy_soldier")) {
        const enemy_controller* c = soldier->get_component<enemy_controller>();
        // Checked before the message goes out, because start_shooting may change the very state
        // read here. A soldier without the controller counts as newly alarmed.
        if (!c || (c->is_running && !c->is_paratrooper && !c->is_dead)) newly_alarmed = true;
        send_to(*soldier, "start_shooting");
    }
    if (newly_alarmed) send_to_tag("interactive_sound", "play_you_spotted");
}

void Gun::play_sound(const bv::Asset<bv::AudioClip>& sound) {
    bv::AudioSource* source = audiosource.get();
    if (source && sound) source->play_one_shot(sound);
}

// An unknown name leaves the current clip as it is.
void Gun::make_current(bv::Animation& anim, const std::string& name) {
    if (const bv::Asset<bv::AnimationClip>* a = find_clip(anim, name)) anim.clip = *a;
}

// Reaches the one object the tag lookup returns; when there is none, the message is dropped
// silently.
void Gun::send_to_tag(std::string_view tag, bv::MessageId name, const bv::Arg& arg) {
    if (bv::GameObject* o = engine().find_with_tag(tag)) send_to(*o, name, arg);
}

}  // namespace game
