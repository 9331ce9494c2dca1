// The autoplayer: plays one level the way a careful player does, through touches only. It presses
// the start panel's play button, puts a finger down on the aim area, drags until the scope's aim
// point sits on the centre of the nearest board, waits for the scope, and lifts. While soldiers'
// fire wears its health down it fights back with the launchers' key "f" whenever one has locked
// on to a soldier, taking the rocket launcher (its switch button) while rockets are left. It reads the world
// only to decide where to move the finger and when to press.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/types.h"

namespace bv {
class Engine;
class GameObject;
}  // namespace bv

namespace game {

class Autoplayer {
public:
    struct Shot {
        int number = 0;
        int ring = 0;  // of the aim point when the finger lifted; 0 off every board
        int score = 0;
        int required = 0;
        int bullets_left = 0;
    };
    struct Result {
        bool won = false;
        int score = 0;
        int required = 0;
        int coins = 0;  // paid by this level
        int stars = 0;  // stored for this level after the results screen
        double game_time = 0.0;
    };

    explicit Autoplayer(bv::Engine& engine);

    // Before each frame: feeds this frame's touches and presses.
    void before_frame();
    // After each frame: notes shots that have settled and the end of the level.
    void after_frame();

    [[nodiscard]] bool finished() const { return phase_ == Phase::done; }
    [[nodiscard]] const std::optional<Result>& result() const { return result_; }

    // Frames the start panel stays up before the play button is pressed, as a person reads it.
    int start_delay_frames = 0;

    // Called once per settled shot, and once when the scope is first up and steady on a board
    // (the moment worth a screenshot).
    std::function<void(const Shot&)> on_shot;
    std::function<void()> on_steady_aim;

private:
    enum class Phase { start_panel, waiting, aiming, released, ending, done };

    bool press_start();
    bool ready_to_aim() const;
    void begin_aim();
    void steer();
    void release();
    // Holds or lets go of the launchers' fire key; switches to rockets while any are left.
    void fight_back();

    bv::Engine& engine_;
    Phase phase_ = Phase::start_panel;
    int start_coins_ = 0;
    int shots_ = 0;
    int pending_ring_ = 0;
    bool told_steady_ = false;
    int steady_frames_ = 0;
    double aim_started_ = 0.0;
    double ended_at_ = 0.0;
    bv::Vec2 finger_{0.0f};
    bv::GameObject* target_ = nullptr;
    float damage_seen_ = 0.0f;
    double threatened_until_ = -1.0;
    bool firing_ = false;
    std::optional<Result> result_;
};

}  // namespace game
