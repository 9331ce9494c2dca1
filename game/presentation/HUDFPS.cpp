/*
 * Averages the frame rate over an interval, shows it in development builds and adds it to running
 * totals. update collects per-frame rates until timeleft runs out, then publishes the mean and
 * resets the interval.
 */
#include "game/presentation/HUDFPS.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

BV_DEFINE_COMPONENT(HUDFPS)

double HUDFPS::frame_rates = 0.0;
// Counts finished intervals, not frames, so frame_rates / frame_counter is the mean of the
// interval rates.
double HUDFPS::frame_counter = 0.0;

void HUDFPS::describe(bv::Describe<HUDFPS>& d) {
    d.field("updateInterval", &HUDFPS::updateInterval);
    d.field("accum", &HUDFPS::accum);
    d.field("frames", &HUDFPS::frames);
    d.field("timeleft", &HUDFPS::timeleft);
    d.static_field("frame_rates", &HUDFPS::frame_rates);
    d.static_field("frame_counter", &HUDFPS::frame_counter);
}

std::string HUDFPS::format_rate(double rate) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f FPS", rate);
    return text;
}

bv::Color HUDFPS::color_for(double rate) {
    if (rate < 10.0) return bv::Color{1.0f, 0.0f, 0.0f, 1.0f};
    if (rate < 30.0) return bv::Color{1.0f, 0.92f, 0.016f, 1.0f};
    return bv::Color{0.0f, 1.0f, 0.0f, 1.0f};
}

void HUDFPS::start() {
    if (!bv::dev_build())
        if (bv::Text* text = get_component<bv::Text>()) text->set_enabled(false);
    timeleft = updateInterval;
}

void HUDFPS::update() {
    const double scale = bv::Engine::time_scale();
    // A paused game adds neither time nor frames to the interval.
    if (scale <= 0.0) return;
    const double dt = delta_time();
    timeleft -= dt;
    // Dividing the scale by game time gives the real rate: at half speed a 0.02 s frame has a dt
    // of 0.01, and 0.5 / 0.01 is 50.
    accum += scale / dt;
    frames += 1.0;
    if (timeleft > 0.0) return;
    const double rate = accum / frames;
    if (bv::dev_build()) {
        if (bv::Text* text = get_component<bv::Text>()) {
            text->set_text(format_rate(rate));
            text->color = color_for(rate);
        }
    }
    // One infinite or NaN rate would spoil the running sum for good.
    if (std::isfinite(rate)) {
        frame_rates += rate;
        frame_counter += 1.0;
    }
    timeleft = updateInterval;
    accum = 0.0;
    frames = 0.0;
}

}  // namespace game
