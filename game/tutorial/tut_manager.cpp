/*
 * Places one marker per object tagged "enemy_soldier" at the camera's position and hands each
 * marker the soldier it belongs to. custom_start stores the camera first and then, up to level 3,
 * calls send_hint_effect, which reads that stored camera. stop_help deactivates the object that
 * carries this component.
 */
#include "game/tutorial/tut_manager.h"

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/world/scene/camera.h"
#include "game/level/GameManager.h"

namespace game {

BV_DEFINE_COMPONENT(tut_manager)

void tut_manager::describe(bv::Describe<tut_manager>& d) {
    d.field("should_show_help", &tut_manager::should_show_help);
    d.field("main_camera_obj", &tut_manager::main_camera_obj);
    d.field("circle_tex", &tut_manager::circle_tex);
    d.field("circle_texR", &tut_manager::circle_texR);
    d.field("enemy_hint_obj", &tut_manager::enemy_hint_obj);
    d.message<&tut_manager::custom_start>("custom_start");
    d.message<&tut_manager::send_hint_effect>("send_hint_effect");
    d.message<&tut_manager::stop_help>("stop_help");
}

void tut_manager::custom_start() {
    if (bv::Camera* cam = bv::main_camera(engine()))
        main_camera_obj = &cam->game_object();
    else
        main_camera_obj = engine().find_with_tag("MainCamera");
    // The camera has to be stored before this call, because send_hint_effect returns without
    // making a marker when main_camera_obj is empty.
    if (GameManager::level_no <= 3) send_hint_effect();
}

void tut_manager::send_hint_effect() {
    const bv::Template* hint = enemy_hint_obj.get();
    bv::GameObject* cam = main_camera_obj.get();
    if (!hint || !cam) return;
    const bv::Vec3 from = cam->transform().position();
    // The soldiers are collected once per call, so one that appears later gets no marker until
    // send_hint_effect runs again.
    for (bv::GameObject* soldier : engine().find_all_with_tag("enemy_soldier")) {
        bv::GameObject& marker = bv::instantiate(engine(), *hint, from, bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
        send_to(marker, "get_enemy_obj", soldier);
    }
}

void tut_manager::stop_help() {
    should_show_help = false;
    game_object().set_active(false);
}

}  // namespace game
