/*
 * Holds the current weapon index and turns the fire button, the keys and messages into shots.
 * update() works only while the HUD is playing and allows fire; it colours the crosshair, then
 * sends requests to LaunchWeapon(), which passes them to the launcher at CurrentWeapon.
 * switch_weapon() moves the index and brings the model, button picture and crosshair flag along
 * with it. Models, launchers and pictures are separate lists sharing that one index, so their
 * order has to match.
 */
#include "game/weapon/WeaponController.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/ui_rect.h"
#include "game/level/InGameGUI.h"
#include "game/weapon/WeaponLauncher.h"

namespace game {

BV_DEFINE_COMPONENT(WeaponController)

void WeaponController::describe(bv::Describe<WeaponController>& d) {
    d.field("weapon_models", &WeaponController::weapon_models);
    d.field("WeaponLists", &WeaponController::WeaponLists);
    d.field("CurrentWeapon", &WeaponController::CurrentWeapon);
    d.field("fire_btn", &WeaponController::fire_btn);
    d.field("change_weapon", &WeaponController::change_weapon);
    d.field("gui_script", &WeaponController::gui_script);
    d.field("delay_in_start", &WeaponController::delay_in_start);
    d.field("screen_width_mid", &WeaponController::screen_width_mid);
    d.field("screen_height_mid", &WeaponController::screen_height_mid);
    d.field("raycasting_screen_vector", &WeaponController::raycasting_screen_vector);
    d.field("play_anim", &WeaponController::play_anim);
    d.field("change_btn_texs", &WeaponController::change_btn_texs);
    d.message<static_cast<void (WeaponController::*)(const bv::Arg&)>(&WeaponController::LaunchWeapon)>("LaunchWeapon");
    d.message<&WeaponController::finish_delay>("finish_delay");
    d.message<&WeaponController::switch_weapon>("switch_weapon");
}

void WeaponController::show_model(int index, bool on) {
    // Indexes past the list are ignored, so switch_weapon() can step to a weapon that has no
    // model.
    if (index < 0 || index >= static_cast<int>(weapon_models.size())) return;
    if (bv::GameObject* m = weapon_models[static_cast<std::size_t>(index)].get()) m->set_active(on);
}

void WeaponController::start() {
    bv::Engine& e = engine();
    if (bv::GameObject* b = e.find("fire_btn")) fire_btn = b->get_component<bv::Image>();
    CurrentWeapon = kCrosshairWeapon;
    if (weapon_models.size() < 2 || WeaponLists.empty())
        bv::log_warning("WeaponController: " + game_object().path() +
                        " needs two weapon models and a launcher list; "
                        "the missing weapons do nothing");
    // Only the object in slot 1 stays on. With fewer than two models shown is null and each model
    // present is switched off.
    const bv::GameObject* shown = weapon_models.size() > 1 ? weapon_models[1].get() : nullptr;
    for (const bv::Ref<bv::GameObject>& m : weapon_models)
        if (bv::GameObject* o = m.get()) o->set_active(o == shown);
    play_anim = false;
    if (bv::GameObject* hud = e.find_with_tag("ingamegui")) {
        gui_script = hud->get_component<InGameGUI>();
        if (InGameGUI* gui = gui_script.get(); gui && CurrentWeapon == kCrosshairWeapon)
            gui->should_show_crosshair = true;
    }
    delay_in_start = true;
    // Whole-number halves, taken once: a height of 1081 gives 540. The aim point does not follow a
    // later change of screen size.
    screen_width_mid = static_cast<float>(e.screen_width() / 2);
    screen_height_mid = static_cast<float>(e.screen_height() / 2);
    raycasting_screen_vector = {screen_width_mid, screen_height_mid, 0.0f};
}

// Casts a ray from the stored screen centre. No camera, no hit or a hit without an object all
// count as no enemy.
bool WeaponController::crosshair_on_enemy() {
    bv::Camera* cam = bv::main_camera(engine());
    if (!cam) return false;
    const bv::Ray ray = cam->screen_point_to_ray({raycasting_screen_vector.x, raycasting_screen_vector.y});
    const std::optional<bv::RaycastHit> hit = bv::raycast(engine(), ray.origin, ray.direction * kRayLength, kRayReach);
    return hit && hit->object && (hit->object->compare_tag("Enemy") || hit->object->compare_tag("enemy_soldier"));
}

void WeaponController::update() {
    InGameGUI* gui = gui_script.get();
    // While this returns early, red_cross_hair keeps its last value.
    if (!gui || gui->Mode != InGameGUI::kModePlaying || !gui->can_fire) return;
    if (CurrentWeapon == kCrosshairWeapon) gui->red_cross_hair = crosshair_on_enemy();

    bv::Input& in = engine().input();
    // A finger held on the button asks for a shot every frame; the launcher's rate decides.
    if (in.touch_count() > 0 && !play_anim)
        for (const bv::Touch& t : in.touches()) {
            // Each touch is tested on its own, so two fingers on the button ask for two shots in a
            // frame. play_anim holds back the button but not the "f" key below.
            const bv::Image* button = fire_btn.get();
            const bv::UiRect* rect = button ? button->get_component<bv::UiRect>() : nullptr;
            if (rect && button->game_object().active_in_hierarchy() && bv::ui_contains(*rect, t.position))
                LaunchWeapon();
        }
    if (in.key("f")) LaunchWeapon();
    if (in.key_pressed("g")) switch_weapon();
}

void WeaponController::switch_weapon() {
    show_model(CurrentWeapon, false);
    // Wraps at kWeaponCount, not at the length of a list, so the index may have no entry in one of
    // them. show_model(), the picture check below and LaunchWeapon() each test the range
    // themselves.
    CurrentWeapon = CurrentWeapon + 1 >= kWeaponCount ? 0 : CurrentWeapon + 1;
    show_model(CurrentWeapon, true);
    const auto i = static_cast<std::size_t>(CurrentWeapon);
    // With no picture for the new weapon the button keeps the one it had.
    if (bv::Image* picture = change_weapon.get(); picture && i < change_btn_texs.size() && !change_btn_texs[i].empty())
        picture->sprite = change_btn_texs[i];
    if (InGameGUI* gui = gui_script.get()) gui->should_show_crosshair = CurrentWeapon == kCrosshairWeapon;
}

void WeaponController::LaunchWeapon() {
    // An index outside the list, an empty slot or an object without a WeaponLauncher fires nothing
    // and reports nothing.
    if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(WeaponLists.size())) return;
    if (bv::GameObject* o = WeaponLists[static_cast<std::size_t>(CurrentWeapon)].get())
        if (WeaponLauncher* launcher = o->get_component<WeaponLauncher>()) launcher->Shoot();
}

// The index stays selected after the shot, so later presses fire the same weapon. The models and
// the crosshair flag are not changed here.
void WeaponController::LaunchWeapon(int index) {
    CurrentWeapon = index;
    LaunchWeapon();
}

void WeaponController::LaunchWeapon(const bv::Arg& arg) {
    // Only an integer argument selects a weapon; a message with any other kind fires the current
    // one.
    if (arg.kind() == bv::ArgKind::int_)
        LaunchWeapon(arg.as_int());
    else
        LaunchWeapon();
}

void WeaponController::finish_delay() { delay_in_start = false; }

}  // namespace game
