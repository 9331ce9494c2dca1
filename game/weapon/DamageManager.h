// Hit points of a destructible prop: each ApplyDamage plays one of its hit sounds and takes the
// damage off `HP`; at 0 or below the prop is replaced by its wreck (`Effect`, put under the
// object named "parent" when there is one) and removed, once however many blasts reach it.
#pragma once

#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace game {

class DamageManager : public bv::Component {
    BV_COMPONENT(DamageManager)

    void start() override;

    void ApplyDamage(int damage);
    void Dead();

    bv::Ref<bv::GameObject> parent;
    std::vector<bv::Asset<bv::AudioClip>> HitSound;
    bv::Asset<bv::Template> Effect;
    int HP = 100;

private:
    bool dead_ = false;
};

}  // namespace game
