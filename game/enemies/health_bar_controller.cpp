/*
 * Shows a health value out of 100 as a strip scaled along x, and copies the main camera's rotation
 * onto the bar in late_update. start looks the camera up once; with no camera found, the bar keeps
 * its own rotation.
 */
#include "game/enemies/health_bar_controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/world/scene/camera.h"
#include "engine/world/ui/image.h"

namespace game {

BV_DEFINE_COMPONENT(health_bar_controller)

void health_bar_controller::describe(bv::Describe<health_bar_controller>& d) {
    d.field("fg_image_bar", &health_bar_controller::fg_image_bar);
    d.field("fg_object", &health_bar_controller::fg_object);
    d.message<&health_bar_controller::change_health>("change_health");
}

void health_bar_controller::awake() { fg_image_bar = get_component<bv::Image>(); }

void health_bar_controller::start() {
    if (bv::Camera* cam = bv::main_camera(engine())) camera_ = &cam->game_object();
}

void health_bar_controller::late_update() {
    if (const bv::GameObject* cam = camera_.get()) transform().set_rotation(cam->transform().rotation());
}

void health_bar_controller::change_health(int health_value) {
    bv::GameObject* strip = fg_object.get();
    if (!strip) return;
    // The scale shrinks about the strip's centre, so the shift makes up for it. Health 40 gives r
    // = 0.4 and x = -1.5 * 0.6 = -0.9; the left end stays at -0.9 - 0.6 = -1.5.
    const float r = bv::clamp01(static_cast<float>(health_value) / 100.0f);
    strip->transform().set_local_scale({r, 1.0f, 1.0f});
    strip->transform().set_local_position({-kBarWidth * 0.5f * (1.0f - r), 0.0f, 0.0f});
}

}  // namespace game
