// The ears of the scene: after every frame's updates the audio device hears spatial sounds from
// this object's position, facing its forward. The level puts one on the main camera.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {

class AudioListener : public Component {
    BV_COMPONENT(AudioListener)

    void on_enable() override;
    void late_update() override;

private:
    void place();
};

}  // namespace bv
