// Noise settings kept on an animated prop; nothing reads them while the game runs.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class testing_fro_anim : public bv::Component {
    BV_COMPONENT(testing_fro_anim)

    float noisedeltaX = 0.0f;
    float noisedeltaY = 0.0f;
    float noiseX = 0.5f;
};

}  // namespace game
