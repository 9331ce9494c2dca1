// The level's announcer on the object it tags "interactive_sound": speaks voice lines and plays
// jingles when other components send it play_kill_them_all, play_you_spotted,
// play_dont_waste_bullet, play_golden_shot, play_mission_accomplished, play_tick_at_final and the
// rest of its vocabulary. Queued lines wait in a one-slot queue for the line before them; three
// entry points are dropped while anything plays; nothing plays while sound is off.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/audio/audio_clip.h"

namespace bv {
class AudioSource;
}

namespace game {

class interactive_sound_player : public bv::Component {
    BV_COMPONENT(interactive_sound_player)

    using Clip = bv::Asset<bv::AudioClip>;

    void awake() override;
    void start() override;

    void play_kill_them_all();
    void play_you_spotted();
    void play_dont_waste_bullet();
    void play_golden_shot();
    void play_request_air_support();
    void play_mission_accomplished();
    void play_generic_mission_fail();
    void play_tick_at_final();
    void play_mans_left(int no);
    void play_looser();
    void play_open_fire();
    void play_random_military_sound();
    void play_under_heavyfire();
    void play_youare_notforjob();
    void play_youare_notgood();
    void play_head_shot();
    void play_shoot_for_head();
    void play_try_again();
    void try_some_othertime();
    void breath_sound_fun();

    // The one-slot queue: plays at once when nothing sounds or a line already waits, else waits.
    void generic_player(const Clip& sound_name);
    bv::Routine play_queued(float time_to_wait);

    bv::Ref<bv::AudioSource> audio_player;
    std::vector<Clip> mans_left;
    Clip dont_waste_bullet;
    Clip golden_bullet;
    Clip head_shot;
    std::vector<Clip> kill_them_all;
    Clip looser;
    std::vector<Clip> mission_accom;
    Clip open_fire;
    Clip random_military_sound;
    Clip request_air_support;
    Clip shoot_for_head;
    Clip try_again;
    Clip try_some_time;
    Clip under_heavy_fire;
    Clip you_are_notgood;
    Clip you_not_forjob;
    Clip you_are_spotted;
    std::vector<Clip> generic_mission_fail;
    Clip tick_final_click;
    Clip breath_sound;
    Clip heavy_breath_sound;
    float generic_vol = 0.3f;
    bool is_queued = false;
    Clip queued_clip;
    Clip current_clip;

private:
    [[nodiscard]] bv::AudioSource* source();
    [[nodiscard]] bool playing();
    void one_shot(const Clip& sound, float volume);
    void if_silent(const Clip& sound, float volume);
    void random_entry(const std::vector<Clip>& sounds, float volume);
};

}  // namespace game
