// Reports the screen size each time its scene starts: on its first frame sends
// "ScreenResolution " (the trailing space is part of the name) with "Width*Height" = the
// screen's width and height in pixels joined by "x", such as "1280x720".
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class screen_resolution_analytics : public bv::Component {
    BV_COMPONENT(screen_resolution_analytics)

    void start() override;
};

}  // namespace game
