/*
 * Shows or hides the object in `time_bar` by setting it active or inactive on message; it measures
 * no time itself, and with an empty reference both messages do nothing.
 */
#include "game/weapon/enable_time_for_shoot.h"

namespace game {

BV_DEFINE_COMPONENT(enable_time_for_shoot)

void enable_time_for_shoot::describe(bv::Describe<enable_time_for_shoot>& d) {
    d.field("time_bar", &enable_time_for_shoot::time_bar);
    d.message<&enable_time_for_shoot::enable_time_bar>("enable_time_bar");
    d.message<&enable_time_for_shoot::disable_time_bar>("disable_time_bar");
}

void enable_time_for_shoot::enable_time_bar() {
    if (bv::GameObject* bar = time_bar.get()) bar->set_active(true);
}

void enable_time_for_shoot::disable_time_bar() {
    if (bv::GameObject* bar = time_bar.get()) bar->set_active(false);
}

}  // namespace game
