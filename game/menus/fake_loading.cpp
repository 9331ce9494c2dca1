/*
 * Runs a timed progress bar in which timeToLoad changes its role: on_enable moves the duration
 * into originalTime and zeroes the field, and update then counts it up until finish hands over to
 * the controller.
 */
#include "game/menus/fake_loading.h"

#include <algorithm>
#include <cmath>

#include "engine/world/ui/image.h"
#include "game/menus/preloadingscene.h"

namespace game {

BV_DEFINE_COMPONENT(fake_loading)

void fake_loading::describe(bv::Describe<fake_loading>& d) {
    d.field("timeToLoad", &fake_loading::timeToLoad);
    d.field("buttonToLoad", &fake_loading::buttonToLoad);
    d.field("canRun", &fake_loading::canRun);
    d.field("originalTime", &fake_loading::originalTime);
    d.field("preloadingscene_script", &fake_loading::preloadingscene_script);
}

void fake_loading::on_enable() {
    if (bv::Image* bar = buttonToLoad.get()) {
        bar->image_type = bv::ImageType::filled;
        bar->set_fill_amount(0.0f);
    }
    canRun = true;
    // Saved before the zeroing below, as progress is measured against it: 3.5 of 7 seconds fills
    // half the bar.
    originalTime = timeToLoad;
    timeToLoad = 0.0f;
    // Nothing to wait for: no bar time means the menu may come at once.
    if (!(originalTime > 0.0f) || !std::isfinite(originalTime)) finish();
}

void fake_loading::update() {
    if (!canRun) return;
    timeToLoad += delta_time();
    // The last frame can overshoot, as in 7.02 / 7, hence the clamp. The divisor is positive,
    // since on_enable has already finished for other durations.
    if (bv::Image* bar = buttonToLoad.get()) bar->set_fill_amount(std::clamp(timeToLoad / originalTime, 0.0f, 1.0f));
    if (timeToLoad > originalTime) finish();
}

void fake_loading::finish() {
    // Makes update return early from now on, so now_start is not called again each frame.
    canRun = false;
    if (bv::Image* bar = buttonToLoad.get()) bar->set_fill_amount(1.0f);
    if (preloadingscene* controller = preloadingscene_script.get()) controller->now_start();
}

}  // namespace game
