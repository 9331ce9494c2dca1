/*
 * The three sounds share one helper, which checks the source, the clip and both sound settings
 * before it plays anything. Because start detaches the audio player from the bullet, destroying
 * the bullet no longer removes it, and play_hit_sound has to schedule that itself.
 */
#include "game/weapon/golden_bullet_sounds.h"

#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/world/audio/audio_source.h"
#include "game/audio/GameManager1.h"
#include "game/weapon/bullet_manager.h"

namespace game {

BV_DEFINE_COMPONENT(golden_bullet_sounds)

void golden_bullet_sounds::describe(bv::Describe<golden_bullet_sounds>& d) {
    d.field("bullet_fire_sound", &golden_bullet_sounds::bullet_fire_sound);
    d.field("bullet_moving_sound", &golden_bullet_sounds::bullet_moving_sound);
    d.field("bullet_hit_sound", &golden_bullet_sounds::bullet_hit_sound);
    d.field("audio_player", &golden_bullet_sounds::audio_player);
    d.message<&golden_bullet_sounds::play_fire_sound>("play_fire_sound");
    d.message<&golden_bullet_sounds::play_moving_sound>("play_moving_sound");
    d.message<&golden_bullet_sounds::play_hit_sound>("play_hit_sound");
    d.message<&golden_bullet_sounds::set_repeating>("set_repeating");
}

void golden_bullet_sounds::start() {
    if (bv::AudioSource* player = audio_player.get()) player->game_object().set_parent(nullptr, true);
}

void golden_bullet_sounds::play_once(const bv::Asset<bv::AudioClip>& sound, bv::AudioSource* source) {
    // The null tests come first, so bullet_manager is asked only when there is something to play.
    if (!source || !sound || !bullet_manager::Instance(engine()).is_sound_on) return;
    // The fire sound starts while the bullet is being made, before the audio player's own sound
    // setting has been applied to it, so the setting is asked here as well.
    if (GameManager1::isSoundMute) return;
    source->play_one_shot(sound, 1.0f);
}

void golden_bullet_sounds::play_fire_sound() { play_once(bullet_fire_sound, audio_player.get()); }

void golden_bullet_sounds::play_moving_sound() { play_once(bullet_moving_sound, audio_player.get()); }

void golden_bullet_sounds::play_hit_sound() {
    bv::AudioSource* source = audio_player.get();
    // With no separate player left, the hit falls back to a source on this object; that one is not
    // scheduled for removal below.
    if (!source) source = get_component<bv::AudioSource>();
    if (source) {
        // Clearing, stopping and unlooping come before the hit is played, so they can only silence
        // what was already running, never the hit itself.
        source->set_clip({});
        source->stop();
        source->set_loop(false);
    }
    play_once(bullet_hit_sound, source);
    // The detached player gets half a second to sound the hit; the part of a longer clip beyond
    // that is cut off.
    if (bv::AudioSource* player = audio_player.get()) engine().destroy(player->game_object(), 0.5f);
}

void golden_bullet_sounds::set_repeating() {
    if (bv::AudioSource* player = audio_player.get()) player->set_loop(true);
}

}  // namespace game
