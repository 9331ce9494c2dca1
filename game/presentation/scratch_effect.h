// A scratch stroke: its child picture draws itself in (`time_of_scrath`), then the whole stroke
// stretches to a random size (`time_of_scaling`). A time of 0 or less completes its step at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/ui/image.h"

namespace game {

class scratch_effect : public bv::Component {
    BV_COMPONENT(scratch_effect)

    void start() override;
    void update() override;

    float time_of_scrath = 0.25f;
    float time_of_scaling = 1.5f;
    bv::Ref<bv::Image> child_image;
    bv::Ref<bv::Image> my_image;
    bool lerper_timer_called = false;
    float lerper = 0.0f;
    float smoother = 0.02f;
    float scrath_lerper = 0.0f;
    float scaling_lerper = 0.0f;
    bv::Vec3 initial_scale{1.0f};
    bv::Vec3 final_scale{1.0f};
};

}  // namespace game
