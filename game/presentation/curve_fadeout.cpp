/*
 * Fades a raw image by moving its colour toward a target a little each frame. Start runs the first
 * showing and clears `first_time`; until then on_enable does nothing, so one showing is not begun
 * twice. The shared fade_color_step also serves curve_fadeout_image.
 */
#include "game/presentation/curve_fadeout.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(curve_fadeout)

void curve_fadeout::describe(bv::Describe<curve_fadeout>& d) { describe_fade_fields(d); }

void curve_fadeout::start() {
    first_time = false;
    begin_fade(false);
}

void curve_fadeout::on_enable() {
    if (!first_time) begin_fade(true);
}

void curve_fadeout::begin_fade(bool later) {
    this_image = bv::Ref<bv::RawImage>(get_component<bv::RawImage>());
    if (later) {
        thisTransform = bv::Ref<bv::GameObject>(&game_object());
        targetToReach = transform().position();
    }
    if (!this_image) return;
    initial_color = this_image->color;
    // Later showings aim far past full opacity, so the picture is opaque well before the end.
    target_color = bv::Color{initial_color.r, initial_color.g, initial_color.b, later ? 255.0f : 1.0f};
    // With this off, opacity and `incrementStep` are left alone, so a fade that already finished
    // stays finished.
    if (!QuickSlideOnEnable) return;
    this_image->color = bv::Color{initial_color.r, initial_color.g, initial_color.b, later ? 0.0f : 0.5f};
    incrementStep = 0.0f;
}

void curve_fadeout::update() {
    if (incrementStep >= 1.0f || !this_image) return;
    fade_color_step(this_image->color, target_color, curve, incrementStep, speed, 0.1f, delta_time());
}

void fade_color_step(bv::Color& color, const bv::Color& target, const ease_curve& curve, float& step, float speed,
                     float slow_scale, float delta_time) {
    if (bv::Engine::time_scale() <= slow_scale) {
        step += 0.03f;
        color = bv::lerp(color, target, step);
        return;
    }
    // The blend starts from the current colour, not the initial one, so progress compounds: on
    // slow frames, 0.5 toward 1 gives 0.515 at step 0.03, then 0.5441 at 0.06.
    color = bv::lerp(color, target, curve.evaluate(step));
    step += speed * delta_time;
}

}  // namespace game
