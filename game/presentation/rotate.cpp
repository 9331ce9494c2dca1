/*
 * Turns the object each frame about the axis named by `rotate_along`. The match is exact and lower
 * case, so "Y" or an empty name turns nothing and logs a warning every frame.
 */
#include "game/presentation/rotate.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/guided_golden_shot.h"

namespace game {

BV_DEFINE_COMPONENT(rotate)

void rotate::describe(bv::Describe<rotate>& d) {
    d.field("rotate_along", &rotate::rotate_along);
    d.field("speed", &rotate::speed);
    d.field("on_golden_bullet", &rotate::on_golden_bullet);
}

void rotate::update() {
    // Both flags are static, so one golden shot stops all spinners that have not opted out.
    if (!on_golden_bullet && (golden_effect_controller::is_golden_bullet || guided_golden_shot::is_auto_shot)) return;
    // At 60 frames a second a speed of 10 means 600 degrees a second about y, but 10 about x or z.
    bv::Transform& t = transform();
    // The y spin is authored in degrees per frame; the other two turn per second.
    if (rotate_along == "y")
        t.rotate(bv::Vec3{0.0f, speed, 0.0f});
    else if (rotate_along == "x")
        t.rotate(bv::Vec3{speed * delta_time(), 0.0f, 0.0f});
    else if (rotate_along == "z")
        t.rotate(bv::Vec3{0.0f, 0.0f, speed * delta_time()});
    else
        bv::log_warning("please! check your cordinate for rotating for " + game_object().name());
}

}  // namespace game
