// A panel or icon that grows in whenever it is shown: from `initial_scale_factor` it eases toward
// `final_scale_factor` along `curve`, revealing `next_obj` half-way; a sound-paced one lasts as
// long as its hit sound and drops an end effect 30 % in. While the game is paused it still grows,
// a fixed step per frame. A sound-paced pop-up shown while sound is muted grows at its `speed`.
#pragma once

#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"
#include "engine/world/audio/audio_source.h"
#include "game/presentation/ease_curve.h"

namespace game {

class popup_scaling : public bv::Component {
    BV_COMPONENT(popup_scaling)

    void awake() override;
    void on_enable() override;
    void start() override;
    void update() override;

    ease_curve curve;
    float speed = 1.0f;
    bv::Vec3 targetToReach{0.0f};
    bv::Vec3 currentPosition{0.0f};
    float incrementStep = 0.0f;
    bv::Ref<bv::GameObject> thisTransform;
    bool QuickSlideOnEnable = true;
    bv::Vec3 quickSlideDistance{-200.0f, 0.0f, 0.0f};
    bool first_time = true;
    std::vector<bv::Ref<bv::GameObject>> next_obj;
    bool once = false;
    bv::Vec3 start_scale{1.0f};
    bv::Vec3 final_scale{1.0f};
    float initial_scale_factor = 0.0f;
    float final_scale_factor = 1.0f;
    bool is_sound_depended = false;
    bv::Asset<bv::AudioClip> hit_sound;
    bv::Ref<bv::AudioSource> sound_player;
    float sound_time = 0.0f;
    bv::Asset<bv::Template> sound_end_effect;
    float instantiate_z_pos = -22.0f;

private:
    void begin_grow(bool later);
    void blend_scale();

    // This grow-in is timed by the hit sound that played; false when sound was muted.
    bool paced_by_sound_ = true;
};

}  // namespace game
