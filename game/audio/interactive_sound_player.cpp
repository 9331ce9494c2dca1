/*
 * Turns messages into voice lines and jingles on one audio source. Each entry point tests the
 * sound flag, then picks one of four routes: play over whatever sounds, play only in silence, play
 * a random entry of a list, or go through the one-slot queue of generic_player. The queue's state
 * is is_queued, queued_clip and current_clip, and play_queued empties the slot after a timed wait.
 */
#include "game/audio/interactive_sound_player.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/audio/audio_source.h"
#include "game/audio/GameManager1.h"

namespace game {

BV_DEFINE_COMPONENT(interactive_sound_player)

void interactive_sound_player::describe(bv::Describe<interactive_sound_player>& d) {
    using I = interactive_sound_player;
    d.field("audio_player", &I::audio_player);
    d.field("mans_left", &I::mans_left);
    d.field("dont_waste_bullet", &I::dont_waste_bullet);
    d.field("golden_bullet", &I::golden_bullet);
    d.field("head_shot", &I::head_shot);
    d.field("kill_them_all", &I::kill_them_all);
    d.field("looser", &I::looser);
    d.field("mission_accom", &I::mission_accom);
    d.field("open_fire", &I::open_fire);
    d.field("random_military_sound", &I::random_military_sound);
    d.field("request_air_support", &I::request_air_support);
    d.field("shoot_for_head", &I::shoot_for_head);
    d.field("try_again", &I::try_again);
    d.field("try_some_time", &I::try_some_time);
    d.field("under_heavy_fire", &I::under_heavy_fire);
    d.field("you_are_notgood", &I::you_are_notgood);
    d.field("you_not_forjob", &I::you_not_forjob);
    d.field("you_are_spotted", &I::you_are_spotted);
    d.field("generic_mission_fail", &I::generic_mission_fail);
    d.field("tick_final_click", &I::tick_final_click);
    d.field("breath_sound", &I::breath_sound);
    d.field("heavy_breath_sound", &I::heavy_breath_sound);
    d.field("generic_vol", &I::generic_vol);
    d.field("is_queued", &I::is_queued);
    d.field("queued_clip", &I::queued_clip);
    d.field("current_clip", &I::current_clip);
    d.message<&I::play_kill_them_all>("play_kill_them_all");
    d.message<&I::play_you_spotted>("play_you_spotted");
    d.message<&I::play_dont_waste_bullet>("play_dont_waste_bullet");
    d.message<&I::play_golden_shot>("play_golden_shot");
    d.message<&I::play_request_air_support>("play_request_air_support");
    d.message<&I::play_mission_accomplished>("play_mission_accomplished");
    d.message<&I::play_generic_mission_fail>("play_generic_mission_fail");
    d.message<&I::play_tick_at_final>("play_tick_at_final");
    d.message<&I::play_mans_left>("play_mans_left");
    d.message<&I::play_looser>("play_looser");
    d.message<&I::play_open_fire>("play_open_fire");
    d.message<&I::play_random_military_sound>("play_random_military_sound");
    d.message<&I::play_under_heavyfire>("play_under_heavyfire");
    d.message<&I::play_youare_notforjob>("play_youare_notforjob");
    d.message<&I::play_youare_notgood>("play_youare_notgood");
    d.message<&I::play_head_shot>("play_head_shot");
    d.message<&I::play_shoot_for_head>("play_shoot_for_head");
    d.message<&I::play_try_again>("play_try_again");
    d.message<&I::try_some_othertime>("try_some_othertime");
    d.message<&I::breath_sound_fun>("breath_sound_fun");
}

// Other components find the announcer by this tag, so it is set in awake, ahead of start.
void interactive_sound_player::awake() { game_object().set_tag("interactive_sound"); }

void interactive_sound_player::start() { audio_player = get_component<bv::AudioSource>(); }

// A message can arrive before the first frame (the level start sends its order then).
bv::AudioSource* interactive_sound_player::source() {
    // Looked up again for as long as the reference is empty, so callers must still expect null
    // when the object has no audio source.
    if (!audio_player) audio_player = get_component<bv::AudioSource>();
    return audio_player.get();
}

// A missing source counts as silent, which sends generic_player down its immediate branch, where
// one_shot then drops the sound instead of filling the queue.
bool interactive_sound_player::playing() {
    const bv::AudioSource* s = source();
    return s && s->is_playing();
}

// The last guard for every route: an unset clip or a missing source is ignored here, so callers
// need not check either. It does not test the sound flag.
void interactive_sound_player::one_shot(const Clip& sound, float volume) {
    bv::AudioSource* s = source();
    if (s && sound) s->play_one_shot(sound, volume);
}

// The sound is dropped, not postponed, when the source is busy.
void interactive_sound_player::if_silent(const Clip& sound, float volume) {
    if (!playing()) one_shot(sound, volume);
}

// An empty list plays nothing: there is no entry to draw.
void interactive_sound_player::random_entry(const std::vector<Clip>& sounds, float volume) {
    if (sounds.empty()) return;
    // With four clips the bounds are 0 and 3. The drawn line does not ask whether something is
    // playing, so it may overlap another sound.
    const int i = random_int(0, static_cast<int>(sounds.size()) - 1);
    one_shot(sounds[static_cast<std::size_t>(i)], volume);
}

// Queue rule ----------------------------------------------------------------------------------

void interactive_sound_player::generic_player(const Clip& sound_name) {
    // While one line waits, a further one is neither refused nor stored: it plays at once over the
    // current sound, and the waiting line keeps its slot and its time.
    if (!playing() || is_queued) {
        // Only lines passing through the queue code are recorded here. Direct one-shots leave
        // current_clip alone, so a later wait is measured by the last recorded line even if a
        // jingle is what sounds.
        current_clip = sound_name;
        one_shot(sound_name, generic_vol);
        return;
    }
    // Set before the routine starts, so a line arriving during the wait takes the branch above and
    // cannot overwrite queued_clip.
    is_queued = true;
    queued_clip = sound_name;
    // Before any line went through the queue (the opening order is a direct one-shot), the line
    // waits as long as itself lasts: long enough for the short orders the level starts with.
    const Clip& measure = current_clip ? current_clip : sound_name;
    // The full length is used, not what is left of it. If a 2 s line starts at 0 s and another
    // arrives at 0.5 s, the second is spoken at about 2.5 s. With no clip to measure the wait is
    // 0, and the routine must still run to clear is_queued.
    const float wait = measure ? static_cast<float>(measure->length()) : 0.0f;
    start_routine(play_queued(wait));
}

// Speaks the waiting line once the time is up, without asking again whether the source is silent,
// so it can overlap a line that was let through meanwhile.
bv::Routine interactive_sound_player::play_queued(float time_to_wait) {
    co_await bv::seconds(time_to_wait);
    // Sound may have been switched off meanwhile; a line already waiting is still said.
    is_queued = false;
    // The spoken line becomes the measure for the next wait.
    current_clip = queued_clip;
    one_shot(queued_clip, generic_vol);
}

// Entry points --------------------------------------------------------------------------------

void interactive_sound_player::play_kill_them_all() {
    // The sound flag is tested in the entry points and not in the helpers they call, so a new
    // entry point needs its own test.
    if (!GameManager1::isSoundMute) random_entry(kill_them_all, generic_vol);
}
void interactive_sound_player::play_you_spotted() {
    if (!GameManager1::isSoundMute) generic_player(you_are_spotted);
}
// A reminder that can be missed: it gives way to any sound in progress and is not repeated later.
void interactive_sound_player::play_dont_waste_bullet() {
    if (!GameManager1::isSoundMute) if_silent(dont_waste_bullet, generic_vol);
}
void interactive_sound_player::play_golden_shot() {
    if (!GameManager1::isSoundMute) if_silent(golden_bullet, generic_vol);
}
// Bypasses the queue and plays at volume 1 instead of generic_vol, so it is heard at once, even
// over a spoken line.
void interactive_sound_player::play_request_air_support() {
    if (!GameManager1::isSoundMute) one_shot(request_air_support, 1.0f);
}
void interactive_sound_player::play_mission_accomplished() {
    if (!GameManager1::isSoundMute) random_entry(mission_accom, generic_vol);
}
void interactive_sound_player::play_generic_mission_fail() {
    if (!GameManager1::isSoundMute) random_entry(generic_mission_fail, generic_vol);
}
void interactive_sound_player::play_tick_at_final() {
    if (!GameManager1::isSoundMute) one_shot(tick_final_click, 1.0f);
}

// The number is used directly as the index, so entry 0 belongs to a count of 0. With four entries,
// 0 to 3 can be spoken, while -1, 4 or an unset entry only logs the warning.
void interactive_sound_player::play_mans_left(int no) {
    if (GameManager1::isSoundMute) return;
    // The sign is tested before the cast, since a negative number would turn into a huge unsigned
    // index.
    if (no >= 0 && static_cast<std::size_t>(no) < mans_left.size() && mans_left[static_cast<std::size_t>(no)])
        one_shot(mans_left[static_cast<std::size_t>(no)], generic_vol);
    else
        bv::log_warning("check mans left array! there is a problem");
}

void interactive_sound_player::play_looser() {
    if (!GameManager1::isSoundMute) one_shot(looser, 1.0f);
}
void interactive_sound_player::play_open_fire() {
    if (!GameManager1::isSoundMute) generic_player(open_fire);
}
void interactive_sound_player::play_random_military_sound() {
    if (!GameManager1::isSoundMute) one_shot(random_military_sound, 1.0f);
}
void interactive_sound_player::play_under_heavyfire() {
    if (GameManager1::isSoundMute) return;
    // The voice line goes first so that the effect below cannot make the source look busy and push
    // the line into the queue. If something is already playing, the effect sounds now and the line
    // may follow later.
    generic_player(you_not_forjob);
    one_shot(under_heavy_fire, 1.0f);
}
void interactive_sound_player::play_youare_notforjob() {
    if (!GameManager1::isSoundMute) generic_player(you_not_forjob);
}
void interactive_sound_player::play_youare_notgood() {
    if (!GameManager1::isSoundMute) generic_player(you_are_notgood);
}
void interactive_sound_player::play_head_shot() {
    if (!GameManager1::isSoundMute) generic_player(head_shot);
}
void interactive_sound_player::play_shoot_for_head() {
    if (!GameManager1::isSoundMute) generic_player(shoot_for_head);
}
void interactive_sound_player::play_try_again() {
    if (!GameManager1::isSoundMute) generic_player(try_again);
}
void interactive_sound_player::try_some_othertime() {
    if (!GameManager1::isSoundMute) generic_player(try_some_time);
}
// Skipped while anything sounds, so repeated requests do not stack breaths on top of each other.
void interactive_sound_player::breath_sound_fun() {
    if (!GameManager1::isSoundMute) if_silent(breath_sound, generic_vol);
}

}  // namespace game
