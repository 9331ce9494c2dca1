// The air-strike aircraft: as soon as it exists it places itself 50 units behind the player
// ("Player") facing them, asks the announcer ("interactive_sound") for "play_request_air_support",
// and 1.5 s later flies past at 120 units a second, sending "die_with_air_strike" to every
// soldier alive at that moment, 0.1 s apart, then "damage" 1000 to every "Enemy". Gone 8 s after
// it appeared. Creating its template is what calls in the strike.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class air_strike_movement : public bv::Component {
    BV_COMPONENT(air_strike_movement)

    static constexpr float kStartBehind = 50.0f;
    static constexpr float kFlyBeyond = 150.0f;
    static constexpr float kSpeed = 120.0f;
    static constexpr float kRunAfter = 1.5f;
    static constexpr float kLifetime = 8.0f;
    static constexpr float kBetweenKills = 0.1f;
    static constexpr int kEnemyBlow = 1000;

    void start() override;
    void update() override;

    void make_runable();
    bv::Routine destroy_all_enemies();

    bv::Ref<bv::GameObject> player_trans;
    bv::Vec3 start_pos{0.0f};
    bv::Vec3 final_pos{0.0f};
    bool can_move = false;
    bool call_destruction = false;
};

}  // namespace game
