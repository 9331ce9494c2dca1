// The golden bullet's glow: on "fade_out" the renderer's "_TintColor" alpha rises from 0 to half
// strength at 0.7 per second of game time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/material.h"

namespace bv {
class MeshRenderer;
}

namespace game {

class fade_in_out : public bv::Component {
    BV_COMPONENT(fade_in_out)

    void start() override;
    void update() override;

    void fade_out();

    bv::Asset<bv::Material> mat_to_fade;  // not used
    bv::Ref<bv::MeshRenderer> render_to_fade;
    bool is_fade_out = false;
    bool is_fade_in = false;
    float fade_out_value = 0.0f;
    float fade_in_value = 0.0f;  // not used
    bv::Color start_color{1.0f};
    bv::Color end_color{1.0f};
    float duration = 1.0f;  // not used
    float lerper = 0.0f;
};

}  // namespace game
