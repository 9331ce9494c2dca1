// Frame-rate display for development builds: every `updateInterval` seconds of game time it shows
// the mean frame rate over the interval, red below 10, yellow below 30, green above. Outside a
// development build its text is off, but the rates are still summed into `frame_rates`.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/ui/text.h"

namespace game {

class HUDFPS : public bv::Component {
    BV_COMPONENT(HUDFPS)

    void start() override;
    void update() override;

    double updateInterval = 1.0;
    double accum = 0.0;
    double frames = 0.0;
    double timeleft = 0.0;

    static double frame_rates;
    static double frame_counter;

    [[nodiscard]] static std::string format_rate(double rate);
    [[nodiscard]] static bv::Color color_for(double rate);
};

}  // namespace game
