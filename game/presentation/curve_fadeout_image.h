// A picture that fades in whenever it is shown, from `initial_offset` toward `final_offset`
// opacity along `curve`, reveals `next_obj` half-way and may hide itself when done. In the
// golden slow motion and while paused it fades a fixed step per frame.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"
#include "engine/world/ui/image.h"
#include "game/presentation/ease_curve.h"

namespace game {

class curve_fadeout_image : public bv::Component {
    BV_COMPONENT(curve_fadeout_image)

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
    bv::Ref<bv::Image> this_image;
    float initial_offset = 0.5f;
    float final_offset = 1.0f;
    bool should_disable = false;
    std::vector<bv::Ref<bv::GameObject>> next_obj;
    bool once = false;

private:
    void begin_fade(bool later);
};

}  // namespace game
