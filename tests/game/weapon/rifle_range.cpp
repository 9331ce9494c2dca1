/*
 * Drives the rifle scene the way the harness would: touches and messages are built as one-action
 * JSON documents, parsed and applied to the engine at once, and the game reacts in the steps that
 * follow. The gesture helpers chain these inputs with stepping and poll the look and gun
 * components for the result. Nothing is cached, so the accessors search the loaded scene on each
 * call, and open() has to run before them.
 */
#include "game/weapon/rifle_range.h"

#include <stdexcept>

#include "app/harness.h"
#include "engine/core/game_object.h"
#include "engine/world/scene/camera.h"
#include "game/level/InGameGUI.h"
#include "game/progression/progress_keys.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/Gun.h"
#include "game/weapon/GunHanddle.h"
#include "game/weapon/MouseLook.h"

namespace game::test {

BV_DEFINE_COMPONENT(rifle_bullet_probe)

void rifle_bullet_probe::describe(bv::Describe<rifle_bullet_probe>& d) {
    d.field("target", &rifle_bullet_probe::target);
    d.field("target_object", &rifle_bullet_probe::target_object);
}

RifleRange::RifleRange() { bv::TypeRegistry::instance().add<rifle_bullet_probe>(); }

void RifleRange::open(int level, std::string_view scene) {
    // Written only when the key is absent, so a test that stored its own value before open() keeps
    // it.
    if (!engine.settings().has_key(progress::tutorial)) engine.settings().set_int(progress::tutorial, 1);
    load(level, scene);
    run_for(1.0);
}

void RifleRange::touch(std::string_view phase, int finger, float x, float y) {
    bv::Json doc = bv::Json::array();
    bv::Json a = {{"t", 0.0}, {"touch", std::string(phase)}, {"finger", finger}};
    // A cancel carries no position; x and y are ignored.
    if (phase != "cancel") {
        a["x"] = x;
        a["y"] = y;
    }
    doc.push_back(a);
    for (const bv::InputAction& action : bv::parse_input(doc, "rifle test")) bv::apply_input_action(engine, action);
}

void RifleRange::send(std::string_view tag, std::string_view message) {
    bv::Json doc =
        bv::Json::array({{{"t", 0.0}, {"send", "tag:" + std::string(tag)}, {"message", std::string(message)}}});
    for (const bv::InputAction& action : bv::parse_input(doc, "rifle test")) bv::apply_input_action(engine, action);
}

bool RifleRange::raise_scope(int finger, float x, float y) {
    touch("down", finger, x, y);
    // Checks before each step, so a scope already up costs none. The finger stays down on return,
    // even after 90 steps without zoom.
    for (int i = 0; i < 90 && !look().zoom; ++i) step();
    return look().zoom;
}

void RifleRange::release(int finger, float x, float y) {
    touch("up", finger, x, y);
    step(2);
}

void RifleRange::shot_by_touch() {
    // A failed assertion leaves only this helper, with the finger still down.
    ASSERT_TRUE(raise_scope());
    release();
}

void RifleRange::wait_ready(double seconds) {
    const double end = engine.time() + seconds;
    // One step runs before the first check, so a state left from before the call cannot end the
    // wait at once. A timeout returns silently.
    step();
    while (engine.time() < end &&
           !(gun().gunState == Gun::kReady && gun().AmmoIn >= 1 && look().do_aim && look().is_flag_ignore_limit))
        step();
}

void RifleRange::board_under_aim(float radius) {
    bv::GameObject& board = object("/Board");
    const bv::Vec3 aim = gun().hit.point;
    bv::Vec3 p = board.transform().position();
    // With the aim at x = 2 and radius 0.5 the centre goes to 1.5; matching y leaves the whole
    // distance in x.
    p.x = aim.x - radius;
    p.y = aim.y;
    board.transform().set_position(p);
}

void RifleRange::onto_aim(std::string_view path) {
    const bv::Vec3 aim = gun().hit.point;
    object(path).transform().set_position({aim.x, aim.y, 8.0f});
}

Gun& RifleRange::gun() const {
    bv::GameObject* g = engine.find_with_tag("gun");
    if (!g) throw std::runtime_error("no active rifle");
    return *g->get_component<Gun>();
}

GunHanddle& RifleRange::holder() const { return *object("/Player").get_component<GunHanddle>(); }
MouseLook& RifleRange::look() const { return *object("/Player").get_component<MouseLook>(); }
FPSController& RifleRange::rig() const { return *object("/Player").get_component<FPSController>(); }
bv::Camera& RifleRange::main_cam() const { return *object("/Player/Rig/MainCamera").get_component<bv::Camera>(); }

int RifleRange::count_named(std::string_view name) const {
    int n = 0;
    for (const auto& o : engine.objects())
        if (o->name() == name && !o->destroy_requested()) ++n;
    return n;
}

}  // namespace game::test
