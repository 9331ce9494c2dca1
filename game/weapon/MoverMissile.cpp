/*
 * Splits a missile's flight between two callbacks: fixed_update() sets the body's velocity along
 * the nose, while update() runs the fuse, turns the nose and then lets seek() look for a target.
 * The two meet only in the transform, so steering changes the path from the next physics step on.
 */
#include "game/weapon/MoverMissile.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/world/physics/rigid_body.h"
#include "game/weapon/Damage.h"

namespace game {

BV_DEFINE_COMPONENT(MoverMissile)

void MoverMissile::describe(bv::Describe<MoverMissile>& d) {
    describe_weapon(d);
    d.field("Damping", &MoverMissile::Damping);
    d.field("Speed", &MoverMissile::Speed);
    d.field("SpeedMax", &MoverMissile::SpeedMax);
    d.field("SpeedMult", &MoverMissile::SpeedMult);
    d.field("Noise", &MoverMissile::Noise);
    d.field("TargetLockDirection", &MoverMissile::TargetLockDirection);
    d.field("DistanceLock", &MoverMissile::DistanceLock);
    d.field("DurationLock", &MoverMissile::DurationLock);
    d.field("Seeker", &MoverMissile::Seeker);
    d.field("LifeTime", &MoverMissile::LifeTime);
    d.field("locked", &MoverMissile::locked);
    d.field("timetorock", &MoverMissile::timetorock);
    d.field("timeCount", &MoverMissile::timeCount);
}

void MoverMissile::start() {
    timeCount = static_cast<float>(time());
    engine().destroy(game_object(), LifeTime);
}

void MoverMissile::fixed_update() {
    bv::RigidBody* body = get_component<bv::RigidBody>();
    if (!body) return;
    const float step = engine().fixed_delta_time();
    const bv::Vec3 shake{random_real(-Noise.x, Noise.x), random_real(-Noise.y, Noise.y),
                         random_real(-Noise.z, Noise.z)};
    body->set_velocity(transform().forward() * Speed * step + shake);
    if (Speed < SpeedMax) Speed += SpeedMult * step;
}

void MoverMissile::update() {
    if (game_object().destroy_requested()) return;
    bv::Transform& t = transform();
    // With a LifeTime of 5 the warhead goes off from 4.5 s after start(), ahead of the removal
    // scheduled there.
    if (time() >= static_cast<double>(timeCount) + LifeTime - kFuseBeforeEnd)
        if (Damage* warhead = get_component<Damage>()) {
            warhead->Active();
            return;
        }

    if (bv::GameObject* target = Target.get()) {
        const bv::Vec3 to = target->transform().position() - t.position();
        if (glm::length(to) > 0.0f) {
            t.set_rotation(bv::slerp(t.rotation(), bv::look_rotation(to), Damping * delta_time()));
            // TargetLockDirection is the cosine of the widest angle off the nose: 0.5 drops a
            // target more than 60 degrees away.
            if (glm::dot(bv::normalized(to), t.forward()) < TargetLockDirection) Target = nullptr;
        }
    }

    if (Seeker) seek();
}

void MoverMissile::seek() {
    // Counts update() calls, not seconds: a DurationLock of 40 lets 41 calls pass before the first
    // search.
    if (timetorock <= DurationLock) {
        ++timetorock;
        return;
    }
    if (!locked && !Target) {
        const bv::Vec3 here = transform().position();
        const bv::Vec3 forward = transform().forward();
        float nearest = std::numeric_limits<float>::max();
        for (const std::string& tag : TargetTag)
            for (bv::GameObject* o : engine().find_all_with_tag(tag)) {
                const bv::Vec3 to = o->transform().position() - here;
                const float distance = glm::length(to);
                if (distance >= static_cast<float>(DistanceLock)) continue;
                // The distance check avoids dividing by zero for an object at the missile's own
                // position, which passes as ahead.
                if (distance > 0.0f && glm::dot(to / distance, forward) < TargetLockDirection) continue;
                locked = true;
                if (distance < nearest) {
                    nearest = distance;
                    Target = o;
                }
            }
    }
    // A lost target frees the lock only after the search above was skipped, so a new one is sought
    // on the next call.
    if (!Target) locked = false;
}

}  // namespace game
