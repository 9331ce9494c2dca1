// The second weapon's skin: when weapon number 2 is selected ("weapon_sel_1"), the weapon model's
// renderer draws `weapon_tex` instead of the authored texture; other weapons keep theirs.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/texture.h"

namespace game {

class change_texture_weapon : public bv::Component {
    BV_COMPONENT(change_texture_weapon)

    static constexpr int kSkinnedWeapon = 2;

    void awake() override;
    void start() override;

    void change_texture();

    bool is_bow = false;
    bv::Asset<bv::Texture> weapon_tex;
};

}  // namespace game
