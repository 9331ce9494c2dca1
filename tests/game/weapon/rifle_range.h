// The shooting range for the rifle's scenario tests: the player rig (look, input relay, rifle
// holder with two rifles, rig controller and motor, main and rifle cameras), the HUD, a ring
// board, cover, a crate of another tag and a pane on the pass-through layer. Touches go in as
// harness input actions; helpers run the aim gesture and place things on the line of aim.
#pragma once

#include <string_view>

#include "engine/core/describe.h"
#include "game/level/level_scene.h"

namespace bv {
class Camera;
}

namespace game {

class Gun;
class GunHanddle;
class MouseLook;
class FPSController;

namespace test {

// Stands in for the visible bullet's mover: the two fields the rifle sets on it.
class rifle_bullet_probe : public bv::Component {
    BV_COMPONENT(rifle_bullet_probe)

    bv::Vec3 target{0.0f};
    bv::Ref<bv::GameObject> target_object;
};

class RifleRange : public LevelScene {
protected:
    RifleRange();

    // Loads the range (or another scene with the same rig) with the tutorial done and lets the
    // opening swing and the rifle settle.
    void open(int level = 0, std::string_view scene = "rifle_range");

    // A harness touch action: phase "down", "move", "up" or "cancel" at pixel (x, y).
    void touch(std::string_view phase, int finger, float x, float y);
    // A harness "send" action to the first object with that tag.
    void send(std::string_view tag, std::string_view message);

    // Puts a finger down on the aim area and steps until the scope is up; false if it never is.
    bool raise_scope(int finger = 0, float x = 640.0f, float y = 400.0f);
    // Lifts the finger and lets the shot happen.
    void release(int finger = 0, float x = 640.0f, float y = 400.0f);
    // The whole gesture; the rifle must be ready.
    void shot_by_touch();
    // Steps until the rifle is ready again (bolt worked), at most `seconds`.
    void wait_ready(double seconds = 3.0);

    // Moves the board in its plane so that the current aim point lies `radius` from its centre.
    void board_under_aim(float radius);
    // Moves an object onto the line of aim, between the rifle and the board.
    void onto_aim(std::string_view path);

    [[nodiscard]] Gun& gun() const;
    [[nodiscard]] GunHanddle& holder() const;
    [[nodiscard]] MouseLook& look() const;
    [[nodiscard]] FPSController& rig() const;
    [[nodiscard]] bv::Camera& main_cam() const;
    [[nodiscard]] int count_named(std::string_view name) const;
};

}  // namespace test
}  // namespace game
