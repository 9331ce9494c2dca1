#include "game/presentation/curve_fadeout.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(curve_fadeout)

void curve_fadeout::describe(bv::Describe<curve_fadeout>& d) {
    d.field("curve", &curve_fadeout::curve);
    d.field("speed", &curve_fadeout::speed);
    d.field("targetToReach", &curve_fadeout::targetToReach);
    d.field("currentPosition", &curve_fadeout::currentPosition);
    d.field("incrementStep", &curve_fadeout::incrementStep);
    d.field("thisTransform", &curve_fadeout::thisTransform);
    d.field("QuickSlideOnEnable", &curve_fadeout::QuickSlideOnEnable);
    d.field("quickSlideDistance", &curve_fadeout::quickSlideDistance);
    d.field("first_time", &curve_fadeout::first_time);
    d.field("initial_color", &curve_fadeout::initial_color);
    d.field("target_color", &curve_fadeout::target_color);
    d.field("this_image", &curve_fadeout::this_image);
}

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
    if (!QuickSlideOnEnable) return;
    this_image->color = bv::Color{initial_color.r, initial_color.g, initial_color.b, later ? 0.0f : 0.5f};
    incrementStep = 0.0f;
}

void curve_fadeout::update() {
    if (incrementStep >= 1.0f || !this_image) return;
    bv::Color& c = this_image->color;
    if (bv::Engine::time_scale() <= 0.1f) {
        incrementStep += 0.03f;
        c = bv::lerp(c, target_color, incrementStep);
        return;
    }
    c = bv::lerp(c, target_color, curve.evaluate(incrementStep));
    incrementStep += speed * delta_time();
}

}  // namespace game
