// A scoring target's face to the rifle: answers the ring score of a world point (through
// cal_board_score on the same object) and, on "bullet_hit_score", adds the score to the HUD
// (tag "ingamegui") and plays its hit effect where the target stands.
#pragma once

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class target_controller : public bv::Component {
    BV_COMPONENT(target_controller)

    void start() override;

    [[nodiscard]] int bullet_hit_at(float x, float y, float z) const;
    void bullet_hit_score(int score);

    bv::Asset<bv::Template> explosion;
    bv::Ref<bv::GameObject> center_transform;
};

}  // namespace game
