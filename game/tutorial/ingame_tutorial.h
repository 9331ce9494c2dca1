// The guided first shot: a chain of hint panels (bullets, total bullets, time, score, guided
// shot, stabiliser, aim, shoot) shown while the settings key "tutorial" is 0. aim_tut unlocks the
// touch look ("tut_end_com" to "Player"); shoot_tut_com marks the tutorial done ("tutorial" = 1).
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class ingame_tutorial : public bv::Component {
    BV_COMPONENT(ingame_tutorial)

    void start() override;

    void total_bullets_tut();
    void time_tut();
    void score_tut();
    void auto_();
    void stablizer_tut();
    void aim_tut();
    void aim_tut_com();
    void shoot_tut_com();

    bv::Ref<bv::GameObject> bullets_point;
    bv::Ref<bv::GameObject> total_bullets;
    bv::Ref<bv::GameObject> remaning_time;
    bv::Ref<bv::GameObject> score;
    bv::Ref<bv::GameObject> auto_golden_shot;
    bv::Ref<bv::GameObject> stablizer;
    bv::Ref<bv::GameObject> aim;
    bv::Ref<bv::GameObject> shoot;

private:
    void step(const bv::Ref<bv::GameObject>& hide, const bv::Ref<bv::GameObject>& show);
};

}  // namespace game
