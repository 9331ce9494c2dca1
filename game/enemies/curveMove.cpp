/*
 * Records the object's current position as the goal, shifts the object away from it, then lets
 * update draw it back while incrementStep climbs to 1. Both start and on_enable lead to
 * slide_start, and first_time decides which of them begins the first slide. The flag once makes
 * the follow-ups appear a single time per slide.
 */
#include "game/enemies/curveMove.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(curveMove)

void curveMove::describe(bv::Describe<curveMove>& d) {
    d.field("curve", &curveMove::curve);
    d.field("speed", &curveMove::speed);
    d.field("targetToReach", &curveMove::targetToReach);
    d.field("currentPosition", &curveMove::currentPosition);
    d.field("incrementStep", &curveMove::incrementStep);
    d.field("thisTransform", &curveMove::thisTransform);
    d.field("QuickSlideOnEnable", &curveMove::QuickSlideOnEnable);
    d.field("quickSlideDistance", &curveMove::quickSlideDistance);
    d.field("first_time", &curveMove::first_time);
    d.field("next_obj", &curveMove::next_obj);
    d.field("once", &curveMove::once);
}

void curveMove::show_follow_ups(bool on) {
    for (const bv::Ref<bv::GameObject>& o : next_obj)
        if (bv::GameObject* f = o.get()) f->set_active(on);
}

void curveMove::slide_start() {
    once = false;
    show_follow_ups(false);
    thisTransform = &game_object();
    targetToReach = transform().position();
    if (QuickSlideOnEnable) {
        transform().translate(quickSlideDistance);
        incrementStep = 0.0f;
    }
}

void curveMove::start() {
    first_time = false;
    slide_start();
}

void curveMove::on_enable() {
    // While first_time holds, start has yet to call slide_start; running it here too would record
    // the already shifted position as the goal.
    if (!first_time) slide_start();
}

void curveMove::update() {
    if (incrementStep >= 0.5f && !once) {
        once = true;
        show_follow_ups(true);
    }
    if (incrementStep >= 1.0f) return;
    bv::Transform& t = transform();
    if (bv::Engine::time_scale() <= kPausedAt) {
        incrementStep += kPausedStep;
        t.set_position(bv::lerp(t.position(), targetToReach, incrementStep));
    }
    // Interpolates from the current position, not from the starting one: with 200 units left and a
    // curve value of 0.5, 100 units remain after this step.
    t.set_position(bv::lerp(t.position(), targetToReach, curve.evaluate(incrementStep)));
    incrementStep += speed * delta_time();
}

}  // namespace game
