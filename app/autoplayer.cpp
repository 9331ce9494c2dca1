#include "app/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/ui_rect.h"
#include "game/enemies/player_damage_controller.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/progression/progress_keys.h"
#include "game/tutorial/check_for_shoot_tut.h"
#include "game/tutorial/ingame_tutorial.h"
#include "game/weapon/Gun.h"
#include "game/weapon/MouseLook.h"
#include "game/weapon/WeaponController.h"
#include "game/weapon/WeaponLauncher.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/guided_golden_shot.h"
#include "game/weapon/ring_score.h"
#include "game/weapon/target_controller.h"

namespace game {
namespace {

constexpr int kFinger = 0;
// A finger moves at most this far in one frame, as a quick thumb does.
constexpr float kMaxDragPerFrame = 250.0f;
// Aim point within this many pixels of the board centre, with nothing left to ease, is steady.
constexpr float kSteadyPixels = 1.0f;
constexpr int kSteadyFrames = 3;
// Zoomed this long without a steady bullseye: take the best ring there is.
constexpr double kPatience = 6.0;
// Fights back for this long after the last hit it took.
constexpr double kThreatSeconds = 4.0;
// Real seconds the results screen is given to tick off the goals and store the stars.
constexpr int kResultFrames = 240;
// Frames a first-time player spends reading a tutorial hint before pressing its button.
constexpr int kHintReadingFrames = 45;
// Where the tutorial asks for the aim: the middle of the 5 ring, metres from the board's centre.
constexpr float kTutorialRingRadius = 0.65f;

ingame_tutorial* tutorial(bv::Engine& e) {
    bv::GameObject* o = e.find_with_tag("tut");
    return o ? o->get_component<ingame_tutorial>() : nullptr;
}

bool shown(const bv::Ref<bv::GameObject>& o) { return o && o->active_in_hierarchy(); }

bool inside(const bv::GameObject& o, const bv::GameObject& ancestor) {
    for (const bv::GameObject* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

InGameGUI* hud(bv::Engine& e) {
    bv::GameObject* o = e.find_with_tag("ingamegui");
    return o ? o->get_component<InGameGUI>() : nullptr;
}

MouseLook* look(bv::Engine& e) {
    bv::GameObject* o = e.find_with_tag("Player");
    return o ? o->get_component<MouseLook>() : nullptr;
}

Gun* rifle(bv::Engine& e) {
    bv::GameObject* o = e.find_with_tag("gun");
    return o ? o->get_component<Gun>() : nullptr;
}

float degrees_off_axis(float pixels, float half_screen, float fov) {
    const float t = std::tan(glm::radians(fov) * 0.5f);
    return glm::degrees(std::atan(pixels / half_screen * t));
}

}  // namespace

Autoplayer::Autoplayer(bv::Engine& engine, float skill, std::uint64_t seed)
    : engine_(engine), skill_(std::clamp(skill, 0.0f, 1.0f)), rng_(seed) {}

// A clumsy player waits most of a second before each aim, takes over a second to steady it, and
// lands within about half a degree of where he meant: at a hundred metres, half a metre off. The
// aim error falls off more slowly than linearly towards the top of the range, so a good player
// (0.8) still misses the bullseye at a hundred metres now and then.
double Autoplayer::reaction_seconds() const { return (1.0 - skill_) * 0.8; }
double Autoplayer::steadying_seconds() const { return (1.0 - skill_) * 1.2; }
float Autoplayer::aim_error_degrees() const { return std::pow(1.0f - skill_, 0.8f) * 0.5f; }

bv::Vec3 Autoplayer::aim_point() const {
    const target_controller* t = target_ ? target_->get_component<target_controller>() : nullptr;
    if (!t || !t->center_transform) return bv::Vec3(0.0f);
    const bv::Transform& centre = t->center_transform->transform();
    return centre.position() + centre.right() * aim_offset_.x + centre.up() * aim_offset_.y;
}

bool Autoplayer::press_start() {
    for (bv::Button* b : engine_.find_objects_of_type<bv::Button>())
        for (const bv::UiBinding& binding : b->on_click)
            if (binding.operation == "start_the_game") return bv::press_button(engine_, b->game_object());
    return false;
}

bool Autoplayer::read_tutorial_hint() {
    ingame_tutorial* t = tutorial(engine_);
    if (!t) return false;
    for (bv::Button* b : engine_.find_objects_of_type<bv::Button>()) {
        if (!b->game_object().active_in_hierarchy() || !inside(b->game_object(), t->game_object())) continue;
        if (++hint_frames_ < kHintReadingFrames) return true;
        hint_frames_ = 0;
        return bv::press_button(engine_, b->game_object());
    }
    hint_frames_ = 0;
    return false;
}

bool Autoplayer::tutorial_aim_step() const {
    const ingame_tutorial* t = tutorial(engine_);
    return t && (shown(t->aim) || shown(t->shoot)) &&
           engine_.settings().get_int(progress::tutorial, progress::fresh::tutorial) == 0;
}

bool Autoplayer::ready_to_aim() const {
    const InGameGUI* h = hud(engine_);
    const MouseLook* l = look(engine_);
    const Gun* g = rifle(engine_);
    if (!h || !l || !g || h->Mode != 0 || h->is_game_ended) return false;
    if (golden_effect_controller::is_golden_bullet || guided_golden_shot::is_auto_shot) return false;
    return l->is_flag_ignore_limit && l->do_aim && l->slider_finger_id == -1 && g->Active &&
           g->gunState == Gun::kReady && g->AmmoIn >= 1 && !engine_.find_all_with_tag("shooting_target").empty();
}

void Autoplayer::begin_aim() {
    bv::Camera* cam = bv::main_camera(engine_);
    const MouseLook* l = look(engine_);
    if (!cam || !l || !l->touch_moving_tex) return;
    const bv::Vec3 eye = cam->game_object().transform().position();
    const bv::Vec3 forward = cam->game_object().transform().forward();
    target_ = nullptr;
    float best = -2.0f;
    for (bv::GameObject* o : engine_.find_all_with_tag("shooting_target")) {
        const target_controller* t = o->get_component<target_controller>();
        if (!t || !t->center_transform) continue;
        const float facing = glm::dot(forward, glm::normalize(t->center_transform->transform().position() - eye));
        if (facing > best) best = facing, target_ = o;
    }
    if (!target_) return;
    aim_offset_ = bv::Vec2(0.0f);
    tutorial_aim_ = tutorial_aim_step();
    if (tutorial_aim_) {
        aim_offset_ = bv::Vec2(kTutorialRingRadius, 0.0f);
    } else if (skill_ < 1.0f) {
        // The error is an angle, so it grows with the distance to the board.
        const target_controller* t = target_->get_component<target_controller>();
        const float metres = glm::length(t->center_transform->transform().position() - eye);
        std::normal_distribution<float> spread(0.0f, std::tan(glm::radians(aim_error_degrees())) * metres);
        aim_offset_ = bv::Vec2(spread(rng_), spread(rng_));
    }
    steady_since_ = -1.0;
    finger_ = bv::ui_screen_rect(l->touch_moving_tex->game_object()).center();
    engine_.input().touch_down(kFinger, finger_);
    aim_started_ = engine_.time();
    steady_frames_ = 0;
    phase_ = Phase::aiming;
}

void Autoplayer::steer() {
    bv::Camera* cam = bv::main_camera(engine_);
    MouseLook* l = look(engine_);
    Gun* g = rifle(engine_);
    const target_controller* t = target_ ? target_->get_component<target_controller>() : nullptr;
    if (!cam || !l || !g || !t || !t->center_transform) return release();
    if (g->gunState != Gun::kReady || !l->is_flag_ignore_limit) return release();  // the timer fired for us

    // Where the rifle aims: its scope's mid point as the rifle camera draws it.
    const float h = static_cast<float>(engine_.screen_height());
    bv::Vec2 aim{static_cast<float>(engine_.screen_width()) * 0.5f, h * 0.5f};
    if (g->cam && g->scope_mid_point)
        aim = bv::Vec2(g->cam->world_to_screen_point(g->scope_mid_point->transform().position()));
    const bv::Vec2 goal = bv::Vec2(cam->world_to_screen_point(aim_point()));
    const bv::Vec2 error = goal - aim;

    // Turn still owed by the look's easing counts as turned already.
    const float fov = cam->field_of_view;
    const float want_x = degrees_off_axis(error.x, h * 0.5f, fov) - (l->rotationXtemp - l->rotationX);
    const float want_y = degrees_off_axis(error.y, h * 0.5f, fov) - (l->rotationYtemp - l->rotationY);
    const float per_pixel = fov / 150.0f * MouseLook::sensitivity;
    if (per_pixel > 0.0f) {
        bv::Vec2 drag{want_x / per_pixel, want_y / per_pixel};
        drag = glm::clamp(drag, bv::Vec2(-kMaxDragPerFrame), bv::Vec2(kMaxDragPerFrame));
        if (glm::length(drag) > 0.05f) {
            finger_ += drag;
            engine_.input().touch_move(kFinger, finger_);
        }
    }

    const bool on_target = g->hit_game_object.get() == target_;
    const int ring = on_target ? t->bullet_hit_at(g->hit.point.x, g->hit.point.y, g->hit.point.z) : 0;
    const bool steady = l->zoom && glm::length(error) < kSteadyPixels &&
                        std::abs(l->rotationXtemp - l->rotationX) < 0.02f &&
                        std::abs(l->rotationYtemp - l->rotationY) < 0.02f;
    steady_frames_ = steady ? steady_frames_ + 1 : 0;
    if (steady && !told_steady_) {
        told_steady_ = true;
        if (on_steady_aim) on_steady_aim();
    }
    pending_ring_ = ring;
    const bool patient = engine_.time() - aim_started_ < kPatience;
    if (tutorial_aim_) {
        // The hint says when: the shoot step shows once the view has frozen on the ring.
        const ingame_tutorial* t = tutorial(engine_);
        if ((t && shown(t->shoot)) || !patient) release();
        return;
    }
    if (skill_ >= 1.0f) {
        if ((steady_frames_ >= kSteadyFrames && rings::is_golden(ring)) || (!patient && l->zoom && ring > 0)) release();
        return;
    }
    // A player fires where his aim has settled, once it has been still long enough.
    if (steady_frames_ >= kSteadyFrames && steady_since_ < 0.0) steady_since_ = engine_.time();
    if (steady_frames_ == 0) steady_since_ = -1.0;
    const bool settled = steady_since_ >= 0.0 && engine_.time() - steady_since_ >= steadying_seconds();
    if (settled || (!patient && l->zoom)) release();
}

void Autoplayer::release() {
    engine_.input().touch_up(kFinger, finger_);
    phase_ = Phase::released;
}

void Autoplayer::fight_back() {
    bv::GameObject* p = engine_.find_with_tag("Player");
    const player_damage_controller* health = p ? p->get_component<player_damage_controller>() : nullptr;
    bv::GameObject* h = engine_.find_with_tag("weapon_controller");
    WeaponController* holder = h ? h->get_component<WeaponController>() : nullptr;
    const InGameGUI* gui = hud(engine_);
    bool fire = false;
    if (health && holder && gui && gui->Mode == 0) {
        if (health->overall_damage > damage_seen_) threatened_until_ = engine_.time() + kThreatSeconds;
        damage_seen_ = health->overall_damage;
        const auto launcher = [&](int i) -> WeaponLauncher* {
            if (i < 0 || i >= static_cast<int>(holder->WeaponLists.size()) || !holder->WeaponLists[i]) return nullptr;
            return holder->WeaponLists[static_cast<std::size_t>(i)]->get_component<WeaponLauncher>();
        };
        if (engine_.time() < threatened_until_) {
            // Rockets while there are any, the gun after.
            const WeaponLauncher* current = launcher(holder->CurrentWeapon);
            const WeaponLauncher* other = launcher(holder->CurrentWeapon == 0 ? 1 : 0);
            const bool out_of_rockets = current && current->is_rocket_launcher && current->rockets_remaining < 1;
            const bool rockets_waiting = other && other->is_rocket_launcher && other->rockets_remaining > 0;
            // The switch button, as a thumb would tap it.
            if ((out_of_rockets || rockets_waiting) && !holder->play_anim && holder->change_weapon)
                bv::press_button(engine_, holder->change_weapon->game_object());
            const WeaponLauncher* now = launcher(holder->CurrentWeapon);
            fire = now && now->target && now->target->compare_tag("enemy_soldier");
        }
    }
    if (fire != firing_) {
        if (fire)
            engine_.input().key_down("f");
        else
            engine_.input().key_up("f");
        firing_ = fire;
    }
}

void Autoplayer::before_frame() {
    if (phase_ != Phase::start_panel && phase_ != Phase::ending && phase_ != Phase::done) fight_back();
    switch (phase_) {
        case Phase::start_panel:
            if (engine_.frame_count() >= start_delay_frames && press_start()) {
                start_coins_ = engine_.settings().get_int(progress::total_coins);
                phase_ = Phase::waiting;
            }
            break;
        case Phase::waiting:
            if (read_tutorial_hint()) break;
            if (!ready_to_aim()) {
                ready_since_ = -1.0;
            } else {
                if (ready_since_ < 0.0) ready_since_ = engine_.time();
                if (engine_.time() - ready_since_ >= reaction_seconds()) begin_aim();
            }
            break;
        case Phase::aiming: steer(); break;
        default: break;
    }
}

void Autoplayer::after_frame() {
    const InGameGUI* h = hud(engine_);
    if (!h) return;
    const bool over = h->Mode == 2 || h->is_game_ended;
    if (phase_ == Phase::released && (over || ready_to_aim())) {
        Shot s{++shots_, pending_ring_, h->current_score, h->total_score_req, h->bullet_remaining};
        if (on_shot) on_shot(s);
        phase_ = Phase::waiting;
    }
    if (over && phase_ != Phase::ending && phase_ != Phase::done) {
        if (phase_ == Phase::aiming) release();
        phase_ = Phase::ending;
        ended_at_ = static_cast<double>(engine_.frame_count());
    }
    if (phase_ == Phase::ending && static_cast<double>(engine_.frame_count()) - ended_at_ >= kResultFrames) {
        Result r;
        const GameManager* m = h->game_object().get_component<GameManager>();
        r.won = m ? m->is_game_status : h->game_status;
        r.score = h->current_score;
        r.required = h->total_score_req;
        r.coins = engine_.settings().get_int(progress::total_coins) - start_coins_;
        r.stars = progress::stars_of_level(engine_.settings(), GameManager::level_no);
        r.game_time = engine_.time();
        result_ = r;
        phase_ = Phase::done;
    }
}

}  // namespace game
