// The health bar floating over a soldier: "change_health" shortens its foreground strip from the
// right, keeping the left end of a bar 3 units wide where it is. The bar turns to face the main
// camera after every frame, so it reads from wherever the soldier faces.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
}

namespace game {

class health_bar_controller : public bv::Component {
    BV_COMPONENT(health_bar_controller)

    static constexpr float kBarWidth = 3.0f;

    void awake() override;
    void start() override;
    void late_update() override;

    void change_health(int health_value);

    bv::Ref<bv::Image> fg_image_bar;
    bv::Ref<bv::GameObject> fg_object;

private:
    bv::Ref<bv::GameObject> camera_;
};

}  // namespace game
