/*
 * Switches cartridge icons on and off to match a count, taking the full clip from the shared game
 * data at the start.
 */
#include "game/weapon/clip_size_manager.h"

#include "game/progression/game_data.h"

namespace game {

BV_DEFINE_COMPONENT(clip_size_manager)

void clip_size_manager::describe(bv::Describe<clip_size_manager>& d) {
    d.field("bullets", &clip_size_manager::bullets);
    d.field("fired_bullet_anim", &clip_size_manager::fired_bullet_anim);
    d.field("last_time_bullets", &clip_size_manager::last_time_bullets);
    d.message<&clip_size_manager::set_bullet_active>("set_bullet_active");
}

void clip_size_manager::start() {
    const int n = game_data::Instance(engine()).ist_clip_size;
    // Called while last_time_bullets still has its initial 0, so filling the display does not set
    // off the spent-cartridge animation. Afterwards the field holds the full clip: with 5, a count
    // of 3 shows icons 1 to 3 and the animation.
    set_bullet_active(n);
    last_time_bullets = n;
}

void clip_size_manager::set_bullet_active(int numbers) {
    if (numbers < last_time_bullets)
        if (bv::GameObject* spent = fired_bullet_anim.get()) spent->set_active(true);
    for (std::size_t i = 1; i < bullets.size(); ++i)
        if (bv::GameObject* icon = bullets[i].get()) icon->set_active(numbers >= static_cast<int>(i));
}

}  // namespace game
