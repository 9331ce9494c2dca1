#include "game/weapon/DamageManager.h"

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/world/audio/audio_source.h"
#include "game/audio/GameManager1.h"

namespace game {

BV_DEFINE_COMPONENT(DamageManager)

void DamageManager::describe(bv::Describe<DamageManager>& d) {
    d.field("parent", &DamageManager::parent);
    d.field("HitSound", &DamageManager::HitSound);
    d.field("Effect", &DamageManager::Effect);
    d.field("HP", &DamageManager::HP);
    d.message<&DamageManager::ApplyDamage>("ApplyDamage");
    d.message<&DamageManager::Dead>("Dead");
}

void DamageManager::start() {
    if (bv::GameObject* p = engine().find("parent")) parent = p;
}

void DamageManager::ApplyDamage(int damage) {
    // At exactly 0 a prop still takes one more hit.
    if (HP < 0) return;
    // The temporary source has no sound setting of its own.
    if (!HitSound.empty() && !GameManager1::isSoundMute) {
        const auto pick = static_cast<std::size_t>(random_int(0, static_cast<int>(HitSound.size()) - 1));
        bv::play_clip_at_point(engine(), HitSound[pick], transform().position());
    }
    HP -= damage;
    if (HP <= 0) Dead();
}

void DamageManager::Dead() {
    // A blast reaches every collider of a prop: the wreck is made and the prop removed once.
    if (dead_) return;
    dead_ = true;
    if (const bv::Template* wreck = Effect.get()) {
        bv::GameObject& copy = bv::instantiate(engine(), *wreck, transform().position(), transform().rotation());
        if (bv::GameObject* p = parent.get()) copy.set_parent(p);
    }
    engine().destroy(game_object());
}

}  // namespace game
