/*
 * Keeps the slider, the stored value and MouseLook::sensitivity in agreement. A slider move goes
 * to the settings first, and set_value then reads it back and passes it on, so opening the panel
 * and dragging share one path.
 */
#include "game/menus/sensitivity_value.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/services/settings.h"
#include "engine/world/ui/slider.h"
#include "game/progression/progress_keys.h"
#include "game/weapon/MouseLook.h"

namespace game {

BV_DEFINE_COMPONENT(sensitivity_value)

void sensitivity_value::describe(bv::Describe<sensitivity_value>& d) {
    d.field("sen_slider", &sensitivity_value::sen_slider);
    d.message<&sensitivity_value::set_value>("set_value");
    d.message<&sensitivity_value::on_slider_change>("on_slider_change");
}

// NaN must be caught before std::clamp, whose comparisons would let it through. An infinity goes
// to the limit on its side; a finite 5.0 becomes 2.0.
float usable_sensitivity(float stored) {
    if (!std::isfinite(stored))
        return std::isnan(stored) ? progress::fresh::sen_value
                                  : (stored > 0 ? sensitivity_value::kMax : sensitivity_value::kMin);
    return std::clamp(stored, sensitivity_value::kMin, sensitivity_value::kMax);
}

void sensitivity_value::on_enable() { set_value(); }

void sensitivity_value::start() { set_value(); }

void sensitivity_value::set_value() {
    bv::Settings& settings = engine().settings();
    // The middle of the slider matches the 1.0 stored below when the key is missing: 2 x 0.5.
    float position = 0.5f;
    if (settings.has_key(progress::sen_value)) {
        position = usable_sensitivity(settings.get_float(progress::sen_value)) * 0.5f;
    } else {
        settings.set_float(progress::sen_value, 1.0f);
    }
    // Without notifying: the change handler would come straight back here.
    if (bv::Slider* slider = sen_slider.get()) slider->set_value_without_notify(position);
    MouseLook::sensitivity = 2.0f * position;
}

void sensitivity_value::on_slider_change(const bv::Arg&) {
    const bv::Slider* slider = sen_slider.get();
    if (!slider) return;
    // Dragging to 0 stores 0.1, and set_value then puts the handle back at 0.05.
    engine().settings().set_float(progress::sen_value, std::clamp(2.0f * slider->value, kMin, kMax));
    set_value();
}

}  // namespace game
