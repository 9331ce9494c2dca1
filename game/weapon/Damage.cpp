/*
 * Turns a projectile's contact, timer or message into damage and then removes the projectile. With
 * HitedActive set, a contact leads to Active; with it clear, update calls Active once TimeActive
 * seconds have passed since timetemp. Active deals the blast of an explosive projectile before
 * requesting its removal, while a plain one deals its hit through NormalDamage beforehand. The
 * contact handler also passes "explode" on to enemies and soldiers.
 */
#include "game/weapon/Damage.h"

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/world/physics/collider.h"
#include "engine/world/physics/physics_world.h"
#include "engine/world/physics/rigid_body.h"
#include "game/weapon/DamageManager.h"

namespace game {

namespace {
constexpr float kBlastLift = 3.0f;
constexpr float kEffectLifetime = 3.0f;
}  // namespace

BV_DEFINE_COMPONENT(Damage)

void Damage::describe(bv::Describe<Damage>& d) {
    describe_damage(d);
    d.field("should_show_effect", &Damage::should_show_effect);
    d.field("Explosive", &Damage::Explosive);
    d.field("ExplosionRadius", &Damage::ExplosionRadius);
    d.field("ExplosionForce", &Damage::ExplosionForce);
    d.field("HitedActive", &Damage::HitedActive);
    d.field("TimeActive", &Damage::TimeActive);
    d.field("timetemp", &Damage::timetemp);
    d.field("is_rocket", &Damage::is_rocket);
    d.message<&Damage::Active>("Active");
    d.message<&Damage::show_explosion>("show_explosion");
    d.message<&Damage::ExplosionDamage>("ExplosionDamage");
}

void Damage::start() {
    const bv::GameObject* owner = Owner.get();
    if (owner && owner->get_component<bv::Collider>()) timetemp = static_cast<float>(time());
}

void Damage::update() {
    if (!HitedActive && time() >= static_cast<double>(timetemp) + TimeActive) Active();
}

void Damage::Active() {
    // A projectile already on its way out has done its work.
    if (game_object().destroy_requested()) return;
    if (Explosive) ExplosionDamage();
    engine().destroy(game_object());
}

void Damage::ExplosionDamage() {
    const bv::Vec3 centre = transform().position();
    const int hit = damage_value();
    // The loop runs per collider, not per object, and damage does not fall off with distance. A
    // prop with two colliders in range takes the hit twice: at 20 damage its HP goes from 100 to
    // 60.
    for (bv::Collider* c : bv::overlap_sphere(engine(), centre, ExplosionRadius)) {
        bv::GameObject& other = c->game_object();
        if (DamageManager* target = other.get_component<DamageManager>()) target->ApplyDamage(hit);
        // The body may belong to another object than the collider, so it is looked up separately
        // from the DamageManager.
        if (bv::RigidBody* body = c->attached_rigidbody())
            body->add_explosion_force(ExplosionForce, centre, ExplosionRadius, kBlastLift);
    }
}

void Damage::NormalDamage(const bv::Collision& collision) {
    if (!collision.game_object) return;
    if (DamageManager* target = collision.game_object->get_component<DamageManager>())
        target->ApplyDamage(damage_value());
}

void Damage::show_explosion() {
    const bv::Template* effect = Effect.get();
    if (!effect) return;
    bv::GameObject& copy = bv::instantiate(engine(), *effect, transform().position(), transform().rotation());
    // The copy is independent of the projectile, so it stays visible for its 3 seconds even when
    // the projectile is removed at once.
    engine().destroy(copy, kEffectLifetime);
}

void Damage::on_collision_enter(const bv::Collision& collision) {
    bv::GameObject* other = collision.game_object;
    if (!other) return;
    // Copied: the contact below may remove the other object's components, not its tag, but a
    // handler may re-tag it.
    const std::string tag = other->tag();
    // Particles and objects that share the projectile's own tag do not set it off.
    if (HitedActive && tag != "Particle" && tag != game_object().tag()) {
        // An explosive projectile skips the direct hit because Active() deals its damage through
        // the blast; doing both would hurt a prop in range twice.
        if (!Explosive) NormalDamage(collision);
        Active();
    }
    // The checks from here on run whether or not Active() was called above, so a spent projectile
    // still sends its messages.
    if (tag == "Enemy") send_to(*other, "explode");
    if (tag == "wall" || tag == "blocker") should_show_effect = true;
    // This applies even with HitedActive clear. If Active() already ran above, the second call
    // returns at its destroy_requested check.
    if (tag == "building_blocker") Active();
    // The comparison is strict: 80 damage sends nothing, 81 does. No distance is tested here; each
    // soldier receives the point of impact with the message.
    if (damage_value() > kSoldierBlastAbove) {
        const bv::Vec3 at = transform().position();
        for (bv::GameObject* soldier : engine().find_all_with_tag("enemy_soldier")) send_to(*soldier, "explode", at);
    }
}

}  // namespace game
