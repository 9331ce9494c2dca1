/*
 * Drives a soldier as a small state machine: is_running covers the run clip or the parachute drop,
 * and clearing it switches to the firing clip. update restarts current_animation whenever it has
 * stopped playing, and a restart of the firing clip is what releases a bullet. The damage entry
 * points lower health_value, and at zero or below they set is_dead, which ends the clip loop, and
 * call died_actions, which sets is_soldier_dead, changes the tag and schedules removal.
 * start_shooting begins the fire of ground soldiers, while paratroopers get there through landing.
 */
#include "game/enemies/enemy_controller.h"

#include <string>

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/world/animation/animation.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/rigid_body.h"
#include "engine/world/scene/camera.h"
#include "game/enemies/enemy_bullet_mover.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/dest_positions.h"
#include "game/weapon/Damage.h"
#include "game/weapon/golden_effect_controller.h"

namespace game {

namespace {
constexpr float kRunFade = 0.01f;
constexpr float kDeathFade = 0.01f;
constexpr float kContactDeathFade = 0.1f;
constexpr float kBlastDeathSpeed = 0.8f;
// Gives clip something that outlives the call to return by reference when a role has no entry.
const std::string kNoClip;
}  // namespace

BV_DEFINE_COMPONENT(enemy_controller)

void enemy_controller::describe(bv::Describe<enemy_controller>& d) {
    d.field("player", &enemy_controller::player);
    d.field("player_pos", &enemy_controller::player_pos);
    d.field("cam_transform", &enemy_controller::cam_transform);
    d.field("dest_script", &enemy_controller::dest_script);
    d.field("is_running", &enemy_controller::is_running);
    d.field("current_animation", &enemy_controller::current_animation);
    d.field("is_dead", &enemy_controller::is_dead);
    d.field("target_point", &enemy_controller::target_point);
    d.field("counter", &enemy_controller::counter);
    d.field("health_value", &enemy_controller::health_value);
    d.field("is_soldier_dead", &enemy_controller::is_soldier_dead);
    d.field("bullet_count", &enemy_controller::bullet_count);
    d.field("gui_script", &enemy_controller::gui_script);
    d.field("my_pos_id", &enemy_controller::my_pos_id);
    d.field("animations", &enemy_controller::animations);
    d.field("anim", &enemy_controller::anim);
    d.field("bullet_prefab", &enemy_controller::bullet_prefab);
    d.field("bullet_fire_pos", &enemy_controller::bullet_fire_pos);
    d.field("blood_prefab", &enemy_controller::blood_prefab);
    d.field("blood_ins_pos", &enemy_controller::blood_ins_pos);
    d.field("air_strike_explosion", &enemy_controller::air_strike_explosion);
    d.field("arrow_ptr", &enemy_controller::arrow_ptr);
    d.field("health_dis_contrl", &enemy_controller::health_dis_contrl);
    d.field("is_paratrooper", &enemy_controller::is_paratrooper);
    d.field("parachute_obj", &enemy_controller::parachute_obj);
    d.field("gameobject_rigid", &enemy_controller::gameobject_rigid);
    d.message<&enemy_controller::start_shooting>("start_shooting");
    d.message<&enemy_controller::my_spawn_id>("my_spawn_id");
    d.message<&enemy_controller::damage>("damage");
    d.message<&enemy_controller::damage_is>("damage_is");
    d.message<&enemy_controller::explode>("explode");
    d.message<&enemy_controller::die_with_air_strike>("die_with_air_strike");
    d.message<&enemy_controller::died_actions>("died_actions");
    d.message<&enemy_controller::landing>("landing");
}

const std::string& enemy_controller::clip(int role) const {
    const auto i = static_cast<std::size_t>(role);
    return i < animations.size() ? animations[i] : kNoClip;
}

// A missing animation component or an empty name is ignored, so callers can pass the result of
// clip unchecked.
void enemy_controller::play_clip(const std::string& name, float fade) {
    if (bv::Animation* a = anim.get(); a && !name.empty()) a->cross_fade(name, fade);
}

void enemy_controller::awake() {
    if (!is_paratrooper) return;
    bv::Transform& t = transform();
    // The landing point is taken before the object is lifted, 0.3 below the authored position. An
    // object placed at height 10 lands at 9.7 and begins its drop at 60.
    target_point = t.position() - bv::Vec3(0.0f, 0.3f, 0.0f);
    t.set_position(t.position() + bv::Vec3(0.0f, kDropHeight, 0.0f));
}

void enemy_controller::start() {
    bv::Engine& e = engine();
    if (bv::GameObject* p = e.find_with_tag("Player")) {
        player = p;
        player_pos = p->transform().position();
    }
    if (bv::Camera* cam = bv::main_camera(e)) cam_transform = &cam->game_object();

    if (bv::GameObject* d = e.find_with_tag("dest_pos")) dest_script = d->get_component<dest_positions>();
    // Without destination points there is no slot to draw: the soldier keeps the one it has.
    const int points = dest_script ? static_cast<int>(dest_script->dest_pos.size()) : 0;
    if ((my_pos_id == -1 || my_pos_id > points) && points > 0) my_pos_id = random_int(0, points - 1);

    if (static_cast<int>(animations.size()) < kClipCount)
        bv::log_warning("enemy_controller: " + game_object().path() + " names " + std::to_string(animations.size()) +
                        " clips of the " + std::to_string(kClipCount) + " it needs; the missing ones are not played");

    is_running = true;
    // A paratrooper keeps the landing point that awake computed; clearing it here would send the
    // drop to the world origin.
    if (!is_paratrooper) target_point = bv::Vec3(0.0f);
    current_animation = clip(kRunClip);
    play_clip(current_animation, kRunFade);

    if (bv::GameObject* hud = e.find_with_tag("ingamegui")) gui_script = hud->get_component<InGameGUI>();
    if (GameManager::level_no <= kLastMarkedLevel)
        if (bv::GameObject* arrow = arrow_ptr.get()) arrow->set_active(true);
    transform().rotate(bv::Vec3(0.0f, static_cast<float>(random_int(0, 359)), 0.0f));
    gameobject_rigid = get_component<bv::RigidBody>();
}

void enemy_controller::hide_parachute() {
    if (bv::GameObject* chute = parachute_obj.get(); chute && chute->active_self()) chute->set_active(false);
}

// Runs on each frame after death, but the gravity check lets the body be switched over just once.
// Until then a paratrooper shot in the air would hang where it died.
void enemy_controller::fall_when_dead() {
    if (!is_paratrooper) return;
    hide_parachute();
    if (bv::RigidBody* body = gameobject_rigid.get(); body && !body->use_gravity()) {
        body->set_kinematic(false);
        body->set_use_gravity(true);
    }
}

void enemy_controller::update() {
    const InGameGUI* gui = gui_script.get();
    // Without a HUD the game counts as being played. A dead paratrooper goes on falling even while
    // the HUD is in another mode.
    if (is_dead || (gui && gui->Mode != InGameGUI::kModePlaying)) {
        if (is_dead) fall_when_dead();
        return;
    }

    bv::Transform& t = transform();
    if (is_running) {
        // The drop moves on one frame in five, using that single frame's delta_time. At a steady
        // frame rate 45 units a second therefore averages 9, and the fall of about 50 units lasts
        // some five and a half seconds.
        if (++counter >= 5) {
            counter = 0;
            if (is_paratrooper) {
                t.set_position(bv::move_towards(t.position(), target_point, kDropSpeed * delta_time()));
                const float left = glm::distance(target_point, t.position());
                t.look_at(player_pos);
                if (left <= kLandingReach) {
                    // Until landing's delay has passed, later passes can come here again; the
                    // extra routines write the same two values.
                    start_routine(landing());
                    hide_parachute();
                }
            }
        }
    } else {
        t.look_at(player_pos);
    }

    bv::Animation* a = anim.get();
    // A clip that is still playing leaves nothing to do. After a switch to the firing clip the new
    // name is not playing yet, so the first bullet leaves at once and the next ones follow as the
    // clip runs out.
    if (!a || current_animation.empty() || a->is_playing(current_animation)) return;
    a->cross_fade(current_animation, kRunFade);
    // While golden bullets are active the firing clip still loops, but no bullet is made.
    if (current_animation == clip(kFireClip) && !golden_effect_controller::is_golden_bullet) fire_bullet();
}

void enemy_controller::fire_bullet() {
    const bv::Template* bullet = bullet_prefab.get();
    if (!bullet) return;
    const bv::Vec3 muzzle = bullet_fire_pos ? bullet_fire_pos->transform().position() : transform().position();
    bv::GameObject& copy = bv::instantiate(engine(), *bullet, muzzle, bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    enemy_bullet_mover* mover = copy.get_component<enemy_bullet_mover>();
    const bv::Vec3 cam = cam_transform ? cam_transform->transform().position() : player_pos;
    // Aims near the camera: sideways by a whole number from -2 to 1, vertically by a fraction
    // between -1.5 and 0.5. Without a camera the player's recorded position is the base.
    bv::Vec3 aim = cam + bv::Vec3(static_cast<float>(random_int(-2, 1)), random_real(-1.5f, 0.5f), 0.0f);
    ++bullet_count;
    // The count is raised before the test, so bullets 5, 10, 15 and so on drop the scatter and use
    // the position recorded in start, which does not follow a moving player.
    if (bullet_count % kAimedEvery == 0) aim = player_pos;
    if (mover) mover->target = aim;
}

// Waits half a second of routine time, then makes the same switch to firing as start_shooting.
bv::Routine enemy_controller::landing() {
    co_await bv::seconds(kFireAfterLanding);
    is_running = false;
    current_animation = clip(kFireClip);
}

void enemy_controller::start_shooting() {
    // A paratrooper ignores the order, since clearing is_running in the air would stop its
    // descent.
    if (is_paratrooper) return;
    is_running = false;
    current_animation = clip(kFireClip);
}

void enemy_controller::my_spawn_id(int id) { my_pos_id = id; }

// Damage

void enemy_controller::report_health() {
    if (bv::GameObject* bar = health_dis_contrl.get()) send_to(*bar, "change_health", health_value);
}

void enemy_controller::bleed() {
    if (const bv::Template* blood = blood_prefab.get()) {
        const bv::Vec3 at = blood_ins_pos ? blood_ins_pos->transform().position() : transform().position();
        bv::instantiate(engine(), *blood, at, bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    }
}

void enemy_controller::hit(int amount) {
    health_value -= amount;
    report_health();
    bleed();
}

// Setting is_dead stops update from restarting clips, so the death clip plays once through unless
// it loops by itself. The empty name of a missing clip is accepted, and the soldier then dies
// without an animation.
void enemy_controller::die(const std::string& clip_name, float fade) {
    is_dead = true;
    play_clip(clip_name, fade);
    current_animation = clip_name;
    died_actions();
}

void enemy_controller::died_actions() {
    is_soldier_dead = true;
    // The new tag takes effect now, not at removal: the soldier stops counting towards
    // enemy_spawner's living soldiers and is no longer found by the blast search, though the body
    // stays for four seconds.
    game_object().set_tag("dead_soldier");
    engine().destroy(game_object(), kRemoveAfterDeath);
}

void enemy_controller::on_trigger_enter(bv::Collider& other) {
    bv::GameObject& shot = other.game_object();
    if (!shot.compare_tag("Bullet")) return;
    const Damage* carried = shot.get_component<Damage>();
    const int amount = carried ? carried->damage_value() : kUnarmedHit;

    // The hit, with the blast chain between the health report and the blood.
    health_value -= amount;
    report_health();
    // A shot of 90 takes a fresh soldier from 100 to 10 and also sends "explode" to the others,
    // which cost each one within reach 100 health. Blasts do not spread further, because explode
    // sends no such message itself.
    if (carried && amount > kHeavyHitAbove) {
        const bv::Vec3 here = transform().position();
        for (bv::GameObject* soldier : engine().find_all_with_tag("enemy_soldier"))
            if (soldier != &game_object()) send_to(*soldier, "explode", here);
    }
    bleed();

    // A body hit again still loses health and bleeds, but is_soldier_dead keeps the death and its
    // scheduled removal from being repeated.
    if (health_value <= 0 && !is_soldier_dead) {
        if (bv::Animation* a = anim.get()) a->stop();
        die(clip(kDeathClip), kContactDeathFade);
        send_to(shot, "Active");
    }
}

void enemy_controller::damage() {
    if (is_soldier_dead) return;
    // The hit of 200 is twice the default health, so it kills a soldier unless its health was set
    // above 200.
    health_value -= kDirectHit;
    bv::log_info("damage is called " + std::to_string(health_value));
    report_health();
    bleed();
    if (health_value <= 0) die(clip(kDeathClip), kDeathFade);
}

void enemy_controller::damage_is(float damage_done) {
    if (is_soldier_dead) return;
    // The cast drops the fraction: 12.9 takes 12 health, and 0.9 takes none but still reports and
    // bleeds.
    hit(static_cast<int>(damage_done));
    if (health_value <= 0) die(clip(kDeathClip), kDeathFade);
}

void enemy_controller::explode(bv::Vec3 point) {
    if (is_soldier_dead) return;
    // The sender addresses soldiers at any distance, so the range is checked here; one exactly 15
    // units away is still hit.
    if (glm::distance(transform().position(), point) > kBlastReach) return;
    if (bv::RigidBody* body = gameobject_rigid.get()) {
        // The body is handed to physics before the damage is counted, so a soldier with more than
        // 100 health survives the blast but stays subject to gravity.
        body->set_kinematic(false);
        body->set_use_gravity(true);
    }
    hit(kBlastHit);
    if (health_value <= 0) {
        const std::string& blast = clip(kBlastDeathClip);
        // The speed belongs to the clip and is set before die starts it, so the blast death plays
        // at 0.8 from its first frame. An empty name is kept away from set_speed.
        if (bv::Animation* a = anim.get(); a && !blast.empty()) a->set_speed(blast, kBlastDeathSpeed);
        die(blast, kDeathFade);
    }
}

void enemy_controller::die_with_air_strike() {
    if (is_soldier_dead) return;
    hit(kAirStrikeHit);
    // A survivor gets no explosion. The effect below is made for a death alone, at the soldier's
    // position before removal is scheduled.
    if (health_value > 0) return;
    is_dead = true;
    current_animation = clip(kDeathClip);
    play_clip(current_animation, kDeathFade);
    if (const bv::Template* blast = air_strike_explosion.get())
        bv::instantiate(engine(), *blast, transform().position(), bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
    died_actions();
}

}  // namespace game
