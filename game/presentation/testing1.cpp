/*
 * Moves the object back and forth along world x between two ends fixed at start. An object
 * starting at x = 5 swings between 2 and 8, first to the right, and a full swing of 6 units takes
 * 0.6 seconds. Disallowing it leaves the object where it is, and allowing it again resumes the
 * same leg.
 */
#include "game/presentation/testing1.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace game {

BV_DEFINE_COMPONENT(testing1)

void testing1::describe(bv::Describe<testing1>& d) {
    d.field("intial_x", &testing1::intial_x);
    d.field("start_x", &testing1::start_x);
    d.field("final_x", &testing1::final_x);
    d.field("flag_reached", &testing1::flag_reached);
    d.field("start", &testing1::start_pos);
    d.field("end", &testing1::end_pos);
    d.field("can_vibrate", &testing1::can_vibrate);
    d.message<&testing1::allow_vibrate>("allow_vibrate");
    d.message<&testing1::disallow_vib>("disallow_vib");
}

void testing1::start() {
    const bv::Vec3 p = transform().position();
    intial_x = p.x;
    start_x = p.x - kReach;
    final_x = p.x + kReach;
    end_pos = bv::Vec3{final_x, p.y, p.z};
    start_pos = bv::Vec3{start_x, p.y, p.z};
}

void testing1::update() {
    if (!can_vibrate) return;
    bv::Transform& t = transform();
    const bv::Vec3& goal = flag_reached ? start_pos : end_pos;
    const bv::Vec3 now = bv::move_towards(t.position(), goal, kSpeed * delta_time());
    t.set_position(now);
    // The exact comparison relies on move_towards returning the goal itself once it is within one
    // step.
    if (now.x == goal.x) {
        // Turn: the next leg keeps the height and depth of this moment.
        flag_reached = !flag_reached;
        // The flag has already flipped, so this refreshes the end the object heads for next.
        if (flag_reached)
            start_pos = bv::Vec3{start_x, now.y, now.z};
        else
            end_pos = bv::Vec3{final_x, now.y, now.z};
    }
}

}  // namespace game
