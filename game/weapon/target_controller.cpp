/*
 * Links a hit on a target to its score and effect. bullet_hit_at only answers a question and
 * changes nothing, while the bullet_hit_score message takes the score it is given, without asking
 * the board again.
 */
#include "game/weapon/target_controller.h"

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/level/InGameGUI.h"
#include "game/weapon/cal_board_score.h"

namespace game {

BV_DEFINE_COMPONENT(target_controller)

void target_controller::describe(bv::Describe<target_controller>& d) {
    d.field("explosion", &target_controller::explosion);
    d.field("center_transform", &target_controller::center_transform);
    d.message<&target_controller::bullet_hit_score>("bullet_hit_score");
}

void target_controller::start() {
    // A board on the same object overrides the described center_transform; without one the field
    // keeps its value.
    if (const cal_board_score* rings = get_component<cal_board_score>()) center_transform = rings->center_trans;
}

int target_controller::bullet_hit_at(float x, float y, float z) const {
    const cal_board_score* rings = get_component<cal_board_score>();
    return rings ? rings->get_scores(x, y, z) : 0;
}

void target_controller::bullet_hit_score(int score) {
    bv::Engine& e = engine();
    // A missing HUD skips only the score, and the effect below still plays.
    if (bv::GameObject* hud = e.find_with_tag("ingamegui"))
        if (InGameGUI* gui = hud->get_component<InGameGUI>()) gui->add_score(score);
    if (const bv::Template* effect = explosion.get())
        bv::instantiate(e, *effect, transform().position(), transform().rotation());
}

}  // namespace game
