// Slides its object into its authored place along an easing curve each time it is shown,
// starting `quickSlideDistance` away along its own axes, and shows the `next_obj` follow-ups
// halfway. Keeps sliding while the game is paused (time scale 0.1 or less), so panels shown
// over a paused level still arrive.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/animation/easing_curve.h"

namespace game {

class curveMove : public bv::Component {
    BV_COMPONENT(curveMove)

    static constexpr float kPausedAt = 0.1f;
    static constexpr float kPausedStep = 0.025f;

    void start() override;
    void on_enable() override;
    void update() override;

    bv::EasingCurve curve;
    float speed = 1.0f;
    bv::Vec3 targetToReach{0.0f};
    bv::Vec3 currentPosition{0.0f};  // not used
    float incrementStep = 0.0f;
    bv::Ref<bv::GameObject> thisTransform;
    bool QuickSlideOnEnable = true;
    bv::Vec3 quickSlideDistance{-200.0f, 0.0f, 0.0f};
    bool first_time = true;
    std::vector<bv::Ref<bv::GameObject>> next_obj;
    bool once = false;

private:
    void slide_start();
    void show_follow_ups(bool on);
};

}  // namespace game
