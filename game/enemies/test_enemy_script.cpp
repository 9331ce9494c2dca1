/*
 * Answers each "damage" message with a log line; the amount is ignored and no state kept.
 */
#include "game/enemies/test_enemy_script.h"

#include "engine/core/log.h"

namespace game {

BV_DEFINE_COMPONENT(test_enemy_script)

void test_enemy_script::describe(bv::Describe<test_enemy_script>& d) {
    d.message<&test_enemy_script::damage>("damage");
}

void test_enemy_script::damage(int) { bv::log_info("I got damage"); }

}  // namespace game
