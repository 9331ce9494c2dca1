/*
 * Walks the player through the tutorial hints one at a time, from bullets_point to shoot. start()
 * shows the first hint if the tutorial is still to be done, and each later message hides the hint
 * before it and shows its own. shoot_tut_com() ends the chain and stores that it is finished.
 */
#include "game/tutorial/ingame_tutorial.h"

#include "engine/core/engine.h"
#include "game/level/scene_lookup.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(ingame_tutorial)

void ingame_tutorial::describe(bv::Describe<ingame_tutorial>& d) {
    d.field("bullets_point", &ingame_tutorial::bullets_point);
    d.field("total_bullets", &ingame_tutorial::total_bullets);
    d.field("remaning_time", &ingame_tutorial::remaning_time);
    d.field("score", &ingame_tutorial::score);
    d.field("auto_golden_shot", &ingame_tutorial::auto_golden_shot);
    d.field("stablizer", &ingame_tutorial::stablizer);
    d.field("aim", &ingame_tutorial::aim);
    d.field("shoot", &ingame_tutorial::shoot);
    d.message<&ingame_tutorial::total_bullets_tut>("total_bullets_tut");
    d.message<&ingame_tutorial::time_tut>("time_tut");
    d.message<&ingame_tutorial::score_tut>("score_tut");
    // "auto" is a C++ keyword; the operation keeps its name for the content.
    d.message<&ingame_tutorial::auto_>("auto");
    d.message<&ingame_tutorial::stablizer_tut>("stablizer_tut");
    d.message<&ingame_tutorial::aim_tut>("aim_tut");
    d.message<&ingame_tutorial::aim_tut_com>("aim_tut_com");
    d.message<&ingame_tutorial::shoot_tut_com>("shoot_tut_com");
}

void ingame_tutorial::start() {
    // Once the stored value is no longer 0, no first hint appears.
    if (engine().settings().get_int(progress::tutorial, progress::fresh::tutorial) == 0) set_shown(bullets_point, true);
}

// Hides only the hint it is given, so the steps must arrive in order: time_tut() sent while
// bullets_point is showing would leave that hint on screen beside remaning_time.
void ingame_tutorial::step(const bv::Ref<bv::GameObject>& hide, const bv::Ref<bv::GameObject>& show) {
    set_shown(hide, false);
    set_shown(show, true);
}

void ingame_tutorial::total_bullets_tut() { step(bullets_point, total_bullets); }
void ingame_tutorial::time_tut() { step(total_bullets, remaning_time); }
void ingame_tutorial::score_tut() { step(remaning_time, score); }
void ingame_tutorial::auto_() { step(score, auto_golden_shot); }
void ingame_tutorial::stablizer_tut() { step(auto_golden_shot, stablizer); }

void ingame_tutorial::aim_tut() {
    step(stablizer, aim);
    // The player object is told as soon as the aim hint appears, not when the tutorial is
    // completed; a scene without a player still gets the hint.
    if (bv::GameObject* player = engine().find_with_tag("Player")) send_to(*player, "tut_end_com");
}

// The aim watch calls this directly when it finds its ring; content can reach it as a message too.
void ingame_tutorial::aim_tut_com() { step(aim, shoot); }

void ingame_tutorial::shoot_tut_com() {
    // A shot before the aim watch found its ring skips the shoot step; the aim hint must not
    // stay on screen for the rest of the level.
    set_shown(aim, false);
    set_shown(shoot, false);
    // Written only here, so leaving the level at an earlier hint does not mark the tutorial as
    // done, and start() begins again from the first hint.
    engine().settings().set_int(progress::tutorial, 1);
}

}  // namespace game
