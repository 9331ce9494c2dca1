#include "game/weapon/guided_golden_shot.h"

namespace game {

bool guided_golden_shot::is_auto_shot = false;

BV_DEFINE_COMPONENT(guided_golden_shot)

void guided_golden_shot::describe(bv::Describe<guided_golden_shot>& d) {
    d.static_field("is_auto_shot", &guided_golden_shot::is_auto_shot);
    d.message("play_golden_shot", &guided_golden_shot::play_golden_shot);
}

void guided_golden_shot::play_golden_shot() {}

}  // namespace game
