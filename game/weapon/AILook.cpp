/*
 * Switches between two modes on each update: with a live target it turns and fires, and without
 * one it scans its tags for the next. The scan fills target, indexWeapon and timeAIattack
 * together, and the aiming branch reads all three on the following updates. The aiming branch
 * returns early, so no scan happens while a target is held.
 */
#include "game/weapon/AILook.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "game/weapon/WeaponController.h"

namespace game {

BV_DEFINE_COMPONENT(AILook)

void AILook::describe(bv::Describe<AILook>& d) {
    d.field("TargetTag", &AILook::TargetTag);
    d.field("indexWeapon", &AILook::indexWeapon);
    d.field("target", &AILook::target);
    d.field("weapon", &AILook::weapon);
    d.field("timeAIattack", &AILook::timeAIattack);
}

void AILook::start() { weapon = get_component<WeaponController>(); }

void AILook::update() {
    bv::Transform& t = transform();
    if (const bv::GameObject* aim = target.get()) {
        const bv::Vec3 to = aim->transform().position() - t.position();
        // A target at exactly this position gives no direction to look along, so turning and
        // firing are skipped.
        if (glm::length(to) > 0.0f) {
            // The step is a share of the turn still left: at a frame time of 0.02 s it is 3 *
            // 0.02, or 6%, so the turn slows as it lines up.
            t.set_rotation(bv::slerp(t.rotation(), bv::look_rotation(to), kTurnRate * delta_time()));
            // The dot product of unit vectors is the cosine of the angle between them, so above
            // 0.9 means within about 26 degrees.
            if (glm::dot(bv::normalized(to), t.forward()) > kFacing)
                if (WeaponController* w = weapon.get()) w->LaunchWeapon(indexWeapon);
        }
        if (time() > static_cast<double>(timeAIattack + kTargetFor)) target = nullptr;
        return;
    }
    for (const std::string& tag : TargetTag) {
        // The distance starts afresh for each tag, which lets a later tag replace a closer object
        // of an earlier one.
        float nearest = std::numeric_limits<float>::infinity();
        for (bv::GameObject* o : engine().tagged(tag)) {
            if (!o->active_in_hierarchy() || o->destroy_requested()) continue;
            const float distance = glm::distance(o->transform().position(), t.position());
            if (distance >= nearest) continue;
            nearest = distance;
            target = o;
            if (const WeaponController* w = weapon.get(); w && !w->WeaponLists.empty())
                indexWeapon = random_int(0, static_cast<int>(w->WeaponLists.size()) - 1);
            timeAIattack = static_cast<float>(time());
        }
    }
}

}  // namespace game
