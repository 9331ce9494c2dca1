/*
 * Runs a stroke in two phases chosen by the child image's fill: first the fill grows, then the
 * object stretches. Start picks the final size, which replaces any authored `final_scale`, and
 * empties the fill so the first phase begins from nothing. Without a child image neither phase
 * runs.
 */
#include "game/presentation/scratch_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(scratch_effect)

void scratch_effect::describe(bv::Describe<scratch_effect>& d) {
    d.field("time_of_scrath", &scratch_effect::time_of_scrath);
    d.field("time_of_scaling", &scratch_effect::time_of_scaling);
    d.field("child_image", &scratch_effect::child_image);
    d.field("my_image", &scratch_effect::my_image);
    d.field("lerper_timer_called", &scratch_effect::lerper_timer_called);
    d.field("lerper", &scratch_effect::lerper);
    d.field("smoother", &scratch_effect::smoother);
    d.field("scrath_lerper", &scratch_effect::scrath_lerper);
    d.field("scaling_lerper", &scratch_effect::scaling_lerper);
    d.field("initial_scale", &scratch_effect::initial_scale);
    d.field("final_scale", &scratch_effect::final_scale);
}

namespace {
// Progress over an authored duration; a duration of 0 or less is over at once (and never
// divides 0 by 0 while the game is paused).
float advance(float progress, float dt, float duration) { return duration <= 0.0f ? 1.0f : progress + dt / duration; }
}  // namespace

void scratch_effect::start() {
    const float x = random_real(2.5f, 3.0f);
    const float y = random_real(1.0f, 1.3f);
    final_scale = bv::Vec3{x, y, 1.0f};
    transform().set_local_scale(initial_scale);
    if (child_image) child_image->set_fill_amount(0.0f);
    my_image = bv::Ref<bv::Image>(get_component<bv::Image>());
}

void scratch_effect::update() {
    // Testing x alone is enough, since y is blended with the same progress. An initial x already
    // at or above the final one ends the effect before anything is drawn.
    if (transform().local_scale().x >= final_scale.x) return;
    if (child_image && child_image->fill_amount > 0.99f) {
        scaling_lerper = advance(scaling_lerper, delta_time(), time_of_scaling);
        transform().set_local_scale(bv::lerp(initial_scale, final_scale, scaling_lerper));
    } else if (child_image) {
        scrath_lerper = advance(scrath_lerper, delta_time(), time_of_scrath);
        // Both ends of the blend are fixed, so the fill grows evenly: with a duration of 0.25, a
        // frame of 0.05 seconds adds 0.2.
        child_image->set_fill_amount(bv::lerp(0.0f, 1.0f, scrath_lerper));
    }
}

}  // namespace game
