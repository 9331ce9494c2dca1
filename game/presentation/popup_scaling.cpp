/*
 * Grows an object by blending its scale toward a final factor each frame, timed by `speed`, by a
 * sound's length, or by a fixed step while paused. Start runs the first showing and on_enable the
 * later ones; both go through begin_grow, which resets the state that update then advances. The
 * flag `once` is shared by the half-way reveal and the sound end effect, so whichever comes first
 * in a showing uses it up.
 */
#include "game/presentation/popup_scaling.h"

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "game/audio/GameManager1.h"

namespace game {

BV_DEFINE_COMPONENT(popup_scaling)

void popup_scaling::describe(bv::Describe<popup_scaling>& d) {
    d.field("curve", &popup_scaling::curve);
    d.field("speed", &popup_scaling::speed);
    d.field("targetToReach", &popup_scaling::targetToReach);
    d.field("currentPosition", &popup_scaling::currentPosition);
    d.field("incrementStep", &popup_scaling::incrementStep);
    d.field("thisTransform", &popup_scaling::thisTransform);
    d.field("QuickSlideOnEnable", &popup_scaling::QuickSlideOnEnable);
    d.field("quickSlideDistance", &popup_scaling::quickSlideDistance);
    d.field("first_time", &popup_scaling::first_time);
    d.field("next_obj", &popup_scaling::next_obj);
    d.field("once", &popup_scaling::once);
    d.field("start_scale", &popup_scaling::start_scale);
    d.field("final_scale", &popup_scaling::final_scale);
    d.field("initial_scale_factor", &popup_scaling::initial_scale_factor);
    d.field("final_scale_factor", &popup_scaling::final_scale_factor);
    d.field("is_sound_depended", &popup_scaling::is_sound_depended);
    d.field("hit_sound", &popup_scaling::hit_sound);
    d.field("sound_player", &popup_scaling::sound_player);
    d.field("sound_time", &popup_scaling::sound_time);
    d.field("sound_end_effect", &popup_scaling::sound_end_effect);
    d.field("instantiate_z_pos", &popup_scaling::instantiate_z_pos);
}

void popup_scaling::awake() {
    // An authored audio source wins; the object's own is only the fallback.
    if (!sound_player) sound_player = bv::Ref<bv::AudioSource>(get_component<bv::AudioSource>());
}

void popup_scaling::start() {
    first_time = false;
    begin_grow(false);
}

void popup_scaling::on_enable() {
    // The first showing is handled by the first frame.
    if (!first_time) begin_grow(true);
}

void popup_scaling::begin_grow(bool later) {
    once = false;
    for (auto& o : next_obj)
        if (o) o->set_active(false);
    if (later) {
        thisTransform = bv::Ref<bv::GameObject>(&game_object());
        targetToReach = transform().position();
    }
    // With this off, neither scale nor step is reset and no sound plays, though `next_obj` has
    // already been hidden.
    if (!QuickSlideOnEnable) return;
    transform().set_local_scale(bv::Vec3{initial_scale_factor});
    incrementStep = 0.0f;
    if (is_sound_depended) {
        // The choice is made once per showing, so muting or unmuting midway does not change the
        // pace of a grow-in under way.
        paced_by_sound_ = !GameManager1::isSoundMute;
        if (paced_by_sound_) {
            if (sound_player && hit_sound) sound_player->play_one_shot(hit_sound, 1.0f);
            sound_time = hit_sound ? static_cast<float>(hit_sound->length()) : 0.0f;
        }
    }
}

void popup_scaling::blend_scale() {
    const float s = transform().local_scale().x;
    // Each blend starts from the current scale, so growth runs ahead of the curve: from 0 toward 1
    // on a straight curve, step 0.1 gives 0.1 and step 0.2 then gives 0.28. Only x is read,
    // because the scale is kept uniform.
    transform().set_local_scale(bv::Vec3{s + (final_scale_factor - s) * curve.evaluate(incrementStep)});
}

void popup_scaling::update() {
    if (incrementStep >= 0.5f && !once) {
        once = true;
        for (auto& o : next_obj)
            if (o) o->set_active(true);
    }
    if (incrementStep >= 1.0f) return;
    if (bv::Engine::time_scale() <= 0.1f) {
        // Paused: a fixed step per frame, so pop-ups on pause panels still grow.
        incrementStep += 0.03f;
        blend_scale();
        return;
    }
    blend_scale();
    if (is_sound_depended) {
        if (!paced_by_sound_)
            incrementStep += speed * delta_time();
        else if (sound_time <= 0.0f)
            incrementStep = 1.0f;  // no length to pace by: done at once
        else
            incrementStep += delta_time() / sound_time;
        // With a 2 second sound this is reached about 0.6 seconds in. The paused branch returns
        // earlier, so no effect is dropped on a paused frame.
        if (incrementStep >= 0.3f && !once) {
            once = true;
            if (sound_end_effect) {
                const bv::Vec3 p = transform().position();
                // The effect takes the pop-up's x and y but a depth of its own.
                bv::instantiate(engine(), *sound_end_effect.get(), bv::Vec3{p.x, p.y, instantiate_z_pos},
                                bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
            }
        }
    } else {
        incrementStep += speed * delta_time();
    }
}

}  // namespace game
