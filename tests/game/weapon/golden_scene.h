// The shooting range of the golden-shot and rifle-visual tests: a player with the rifle camera,
// one board tagged "shooting_target" 40 units ahead, the aim timer with its overlay, breath and
// music. Helpers fire a golden bullet exactly as the rifle does and make copies of templates.
#pragma once

#include <string_view>

#include "engine/core/game_object.h"
#include "game/level/level_scene.h"

namespace game::test {

class GoldenRange : public LevelScene {
protected:
    GoldenRange();
    // Loads the range for a level and lets its first frame pass.
    void open(int level = 1);
    // A copy of the template at a world point, before its first frame.
    bv::GameObject& spawn(std::string_view template_name, const bv::Vec3& at);
    // A golden bullet from the muzzle at the board, told its target as the rifle tells it.
    bv::GameObject& fire_golden(int score, std::string_view template_name = "golden_bullet");
    // Steps until `done` holds or `max_frames` have passed; false on the time-out.
    template <class F>
    bool step_until(F done, int max_frames = 2000) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Trace lines of the named message to the object at `path`.
    [[nodiscard]] std::vector<bv::Json> messages_to(std::string_view name, std::string_view path);
};

}  // namespace game::test
