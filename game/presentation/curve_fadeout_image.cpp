/*
 * Fades an image between two authored opacities and switches other objects on part-way. A showing
 * after the first re-arms `once` and hides `next_obj` again, while the first leaves those objects
 * as authored. Progress lives in `incrementStep`, which fade_color_step advances and update tests
 * on the following frame.
 */
#include "game/presentation/curve_fadeout_image.h"

#include "game/presentation/curve_fadeout.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(curve_fadeout_image)

void curve_fadeout_image::describe(bv::Describe<curve_fadeout_image>& d) {
    describe_fade_fields(d);
    d.field("initial_offset", &curve_fadeout_image::initial_offset);
    d.field("final_offset", &curve_fadeout_image::final_offset);
    d.field("should_disable", &curve_fadeout_image::should_disable);
    d.field("next_obj", &curve_fadeout_image::next_obj);
    d.field("once", &curve_fadeout_image::once);
}

void curve_fadeout_image::start() {
    first_time = false;
    begin_fade(false);
}

void curve_fadeout_image::on_enable() {
    if (!first_time) begin_fade(true);
}

void curve_fadeout_image::begin_fade(bool later) {
    if (later) {
        once = false;
        for (auto& o : next_obj)
            if (o) o->set_active(false);
        thisTransform = bv::Ref<bv::GameObject>(&game_object());
        targetToReach = transform().position();
    }
    this_image = bv::Ref<bv::Image>(get_component<bv::Image>());
    if (!this_image) return;
    initial_color = this_image->color;
    target_color = bv::Color{initial_color.r, initial_color.g, initial_color.b, final_offset};
    if (!QuickSlideOnEnable) return;
    this_image->color = bv::Color{initial_color.r, initial_color.g, initial_color.b, initial_offset};
    incrementStep = 0.0f;
}

void curve_fadeout_image::update() {
    // This test precedes the finish test, so a step that jumps past 1 still reveals the objects
    // before this one hides. At 0.03 a frame the step is 0.51 after 17 updates, and the 18th
    // reveals them.
    if (incrementStep >= 0.5f && !once) {
        once = true;
        for (auto& o : next_obj)
            if (o) o->set_active(true);
    }
    if (incrementStep >= 1.0f) {
        if (should_disable) game_object().set_active(false);
        return;
    }
    // Without an image the step does not advance, so no reveal follows.
    if (!this_image) return;
    fade_color_step(this_image->color, target_color, curve, incrementStep, speed, 0.9f, delta_time());
}

}  // namespace game
