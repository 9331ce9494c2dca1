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

// The fields both fading pictures share, in their order (`T` is curve_fadeout or curve_fadeout_image).
template <typename T>
void describe_fade_fields(bv::Describe<T>& d) {
    d.field("curve", &T::curve);
    d.field("speed", &T::speed);
    d.field("targetToReach", &T::targetToReach);
    d.field("currentPosition", &T::currentPosition);
    d.field("incrementStep", &T::incrementStep);
    d.field("thisTransform", &T::thisTransform);
    d.field("QuickSlideOnEnable", &T::QuickSlideOnEnable);
    d.field("quickSlideDistance", &T::quickSlideDistance);
    d.field("first_time", &T::first_time);
    d.field("initial_color", &T::initial_color);
    d.field("target_color", &T::target_color);
    d.field("this_image", &T::this_image);
}

// One frame of a fade of `color` toward `target`: at or below `slow_scale` (paused, slow motion)
// a fixed step of 0.03 a frame, otherwise along `curve` at `speed` per second.
void fade_color_step(bv::Color& color, const bv::Color& target, const ease_curve& curve, float& step, float speed,
                     float slow_scale, float delta_time);

}  // namespace game
