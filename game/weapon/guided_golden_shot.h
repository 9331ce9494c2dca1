// The air strike's guided shot: hides `objs_to_disable`, turns the main camera onto the "head"
// nearest to the player's view, raises the scope ("zoom_pressed" to "Player") unless it is up, and
// fires ("this_is_golden_shot" to "gun", "shoot_pressed" to "Player"). While it runs,
// `is_auto_shot` makes the next board hit score as a centre hit, so it flies golden. A scope it
// raised for a shot that flew no golden bullet comes down again at its end.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"

namespace game {

class guided_golden_shot : public bv::Component {
    BV_COMPONENT(guided_golden_shot)

    // Best angle before any target is looked at: every real angle beats it.
    static constexpr float kNoAngle = 50000.0f;

    static bool is_auto_shot;

    void start() override;

    void play_golden_shot();
    [[nodiscard]] bv::GameObject* obj_to_shot();
    void disable_all();
    void enable_all();

    std::vector<bv::Ref<bv::GameObject>> objs_to_disable;
    bv::Ref<bv::GameObject> player;

private:
    bv::Routine auto_action(bv::Ref<bv::GameObject> target);
    void set_shown_all(bool shown);
};

}  // namespace game
