// A raw picture that fades in whenever it is shown: from half (first showing) or no opacity
// toward full along `curve`. While the game is paused it still fades, a fixed step per frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"
#include "engine/world/ui/raw_image.h"
#include "game/presentation/ease_curve.h"

namespace game {

class curve_fadeout : public bv::Component {
    BV_COMPONENT(curve_fadeout)

    void on_enable() override;
    void start() override;
    void update() override;

    ease_curve curve;
    float speed = 1.0f;
    bv::Vec3 targetToReach{0.0f};
    bv::Vec3 currentPosition{0.0f};
    float incrementStep = 0.0f;
    bv::Ref<bv::GameObject> thisTransform;
    bool QuickSlideOnEnable = true;
    bv::Vec3 quickSlideDistance{-200.0f, 0.0f, 0.0f};
    bool first_time = true;
    bv::Color initial_color{1.0f};
    bv::Color target_color{1.0f};
    bv::Ref<bv::RawImage> this_image;

private:
    void begin_fade(bool later);
};

}  // namespace game
