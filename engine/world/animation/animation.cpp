/*
 * Advances the named clips of one object and turns them into a single pose per frame. Play, fade
 * and stop calls edit the entries in states, which sync_states() pairs with assets by clip name;
 * update() then moves time and weights on, feeds every playing clip to the shared PoseBlender and
 * applies the result once. Events passed on the way gather in due_events_ and go out after the
 * pose is written and ended clips are marked. Frame stamps on the states keep a command given this
 * frame from being charged with this frame's time.
 */
#include "engine/world/animation/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace bv {

// The asset and the fade fields are not described, so a state filled from these fields alone has
// no clip until sync_states() matches it by name.
void AnimationClipState::describe(Fields<AnimationClipState>& f) {
    f.field("name", &AnimationClipState::name);
    f.field("time", &AnimationClipState::time);
    f.field("speed", &AnimationClipState::speed);
    f.field("weight", &AnimationClipState::weight);
    f.field("playing", &AnimationClipState::playing);
}

BV_DEFINE_COMPONENT(Animation)

void Animation::describe(Describe<Animation>& d) {
    d.field("clip", &Animation::clip);
    d.field("clips", &Animation::clips);
    d.field("play_automatically", &Animation::play_automatically);
    d.field("animate_off_screen", &Animation::animate_off_screen);
    d.field("states", &Animation::states);
    d.message<&Animation::play_by_name>("play");
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    d.message<static_cast<void (Animation::*)()>(&Animation::stop)>("stop");
}

namespace {

// Accumulated frame times land a hair off round values.
constexpr float kTimeSlack = 1e-6f;

// The clip's own name wins, so a file that names its clip is played under that name.
const std::string& name_of(const Asset<AnimationClip>& a) { return a && !a->name.empty() ? a->name : a.name; }

}  // namespace

std::string Animation::default_name() const { return clip ? name_of(clip) : std::string(); }

// States are matched by name and keep their time, speed and weight; none are removed here. Adding
// one may reallocate the vector, so pointers into states must be taken after this call, as find()
// does.
void Animation::sync_states() {
    auto take = [this](const Asset<AnimationClip>& a) {
        if (!a) return;
        const std::string& n = name_of(a);  // every frame: looked at, not copied
        for (AnimationClipState& s : states)
            if (s.name == n) {
                // When several assets share a name they share one state, and the last one taken
                // wins: entries of clips come after the default clip.
                s.clip = a;
                return;
            }
        AnimationClipState s;
        s.name = n;
        s.clip = a;
        states.push_back(std::move(s));
    };
    take(clip);
    for (const Asset<AnimationClip>& a : clips) take(a);
}

AnimationClipState* Animation::find(std::string_view name, bool warn) {
    sync_states();
    for (AnimationClipState& s : states)
        if (s.name == name && s.clip) return &s;
    if (warn) log_warning("Animation at " + game_object().path() + " has no clip '" + std::string(name) + "'");
    return nullptr;
}

// Cannot sync, being const, so a clip added since the last sync is still unknown to the queries.
const AnimationClipState* Animation::find(std::string_view name) const {
    for (const AnimationClipState& s : states)
        if (s.name == name && s.clip) return &s;
    return nullptr;
}

// Sends events in the half-open span (from, to], so one lying exactly on a frame's time is sent
// once and not again next frame.
void Animation::collect_events(AnimationClipState& s) {
    const AnimationClip& c = *s.clip.get();
    // A clip played backwards sends no events; one started over sends them again.
    if (s.speed < 0.0f) return;
    // Time below the mark means the clip was started over; -1 then lets an event at time 0
    // through.
    double from = s.time < s.events_until ? -1.0 : s.events_until;
    const double to = s.time;
    if (c.wrap == WrapMode::loop) {
        const double len = c.length;
        for (const ClipEvent& e : c.events) {
            // The first pass of the event after `from`, then one a cycle up to `to`; a frame
            // never sends one event more than a few times, however long it was.
            double k = std::max(0.0, std::floor((from - e.time) / len) + 1.0);
            // With length 2, an event at 0.5, from 1.9 and to 4.6, k starts at floor(0.7) + 1 = 1
            // and the event is sent for 2.5 and 4.5; 6.5 is past the end.
            for (int n = 0; n < 8 && k * len + e.time <= to; ++n, k += 1.0) due_events_.push_back(e.message);
        }
    } else {
        for (const ClipEvent& e : c.events)
            if (from < e.time && e.time <= to) due_events_.push_back(e.message);
    }
    s.events_until = to;
}

// Leaves events_until alone: collect_events() sees the time fall below it on the next play and
// starts the events over.
void Animation::halt(AnimationClipState& s) {
    s.playing = false;
    s.time = 0.0;
    s.weight = 0.0f;
    s.fading = false;
}

// The rate is set from the weight as it stands, so the fade takes fade_time from anywhere: 0.25 to
// 1 in 0.5 seconds gives 1.5 per second. fade_time must be above 0, which cross_fade() ensures.
void Animation::fade(AnimationClipState& s, float target, float fade_time) {
    s.fade_target = target;
    s.fade_rate = std::abs(target - s.weight) / fade_time;
    s.fading = s.weight != target;
    s.faded_frame = engine().frame_count();
}

bool Animation::play() {
    if (!clip) {
        log_warning("Animation at " + game_object().path() + " has no default clip to play");
        return false;
    }
    return play(default_name());
}

void Animation::play_by_name(std::string name) { (void)play(name); }

bool Animation::play(std::string_view name) {
    AnimationClipState* target = find(name, true);
    if (!target) return false;
    for (AnimationClipState& s : states)
        if (&s != target) halt(s);
    if (!target->playing) {
        target->playing = true;
        // A "once" clip that ended forwards still has its time at the length, so starting again
        // has to rewind it.
        target->time = 0.0;
        target->played_frame = engine().frame_count();
    }
    target->weight = 1.0f;
    target->fading = false;
    return true;
}

bool Animation::cross_fade(std::string_view name, float fade_time) {
    // Written as a negation so that NaN also takes the immediate path, along with zero and
    // negative times.
    if (!(fade_time > 0.0f)) return play(name);
    AnimationClipState* target = find(name, true);
    if (!target) return false;
    // A clip still fading out is picked up at its present time and weight, so reversing a fade
    // causes no jump.
    if (!target->playing) {
        target->playing = true;
        target->time = 0.0;
        target->weight = 0.0f;
        target->played_frame = engine().frame_count();
    }
    fade(*target, 1.0f, fade_time);
    for (AnimationClipState& s : states) {
        if (&s == target || !s.playing) continue;
        // A playing clip already at weight 0 is halted directly: fade() would see nothing to
        // change, and it would go on playing unseen.
        if (s.weight > 0.0f)
            fade(s, 0.0f, fade_time);
        else
            halt(s);
    }
    return true;
}

void Animation::stop(std::string_view name) {
    if (AnimationClipState* s = find(name, true)) halt(*s);
}

// Writes no transforms. Halted clips are no longer added to the blend, so the objects stay in
// their last pose.
void Animation::stop() {
    for (AnimationClipState& s : states) halt(s);
}

bool Animation::is_playing(std::string_view name) const {
    const AnimationClipState* s = find(name);
    return s && s->playing;
}

bool Animation::is_playing() const {
    return std::any_of(states.begin(), states.end(), [](const AnimationClipState& s) { return s.playing && s.clip; });
}

float Animation::normalized_time(std::string_view name) const {
    const AnimationClipState* s = find(name);
    if (!s) return 0.0f;
    return static_cast<float>(s->time / s->clip->length);
}

float Animation::length(std::string_view name) const {
    const AnimationClipState* s = find(name);
    return s ? s->clip->length : 0.0f;
}

float Animation::weight(std::string_view name) const {
    const AnimationClipState* s = find(name);
    return s ? s->weight : 0.0f;
}

float Animation::speed(std::string_view name) const {
    const AnimationClipState* s = find(name);
    return s ? s->speed : 1.0f;
}

void Animation::set_speed(std::string_view name, float speed) {
    if (AnimationClipState* s = find(name, true)) s->speed = speed;
}

void Animation::on_enable() {
    sync_states();
    if (play_automatically && clip) play();
}

void Animation::update() {
    sync_states();
    const std::int64_t frame = engine().frame_count();
    const float dt = delta_time();
    std::vector<AnimationClipState*>& ended = ended_;
    ended.clear();
    ended.reserve(states.size());  // room for every clip ending, taken once, not when one ends
    PoseBlender& blender = blender_;
    blender.begin(game_object());

    for (AnimationClipState& s : states) {
        if (!s.playing || !s.clip) continue;
        const AnimationClip& c = *s.clip.get();
        // A clip started this frame is first shown at time 0 rather than one step in.
        if (s.played_frame != frame) s.time += static_cast<double>(dt) * s.speed;
        if (s.fading && s.faded_frame != frame) {
            s.weight = move_towards(s.weight, s.fade_target, s.fade_rate * dt);
            // Rounding in the rate must not cost a fade an extra frame.
            if (std::abs(s.weight - s.fade_target) <= kTimeSlack) s.weight = s.fade_target;
            if (s.weight == s.fade_target) {
                s.fading = false;
                // Halting before the clip reaches the blender means a finished fade adds neither
                // pose nor events.
                if (s.weight == 0.0f) {
                    halt(s);  // faded out
                    continue;
                }
            }
        }
        // The slack ends a one-second clip at 0.9999995 instead of a frame later. The time is then
        // set to the exact end, so an event placed at the length is still collected below.
        if (c.wrap == WrapMode::once && (s.speed < 0.0f ? s.time <= kTimeSlack : s.time + kTimeSlack >= c.length)) {
            s.time = s.speed < 0.0f ? 0.0 : static_cast<double>(c.length);
            // Only noted here, because the weight is still needed to blend the final pose.
            ended.push_back(&s);
        }
        blender.add(c, c.local_time(s.time, c.wrap == WrapMode::loop), s.weight);
        if (!c.events.empty()) collect_events(s);
    }
    blender.apply();

    // Must come before the events are sent: a handler that plays a clip can make states grow,
    // which would leave these pointers dangling.
    for (AnimationClipState* s : ended) {
        // Ended, not stopped: the played fraction stays at the end and the last pose holds.
        s->playing = false;
        s->weight = 0.0f;
        s->fading = false;
    }

    if (!due_events_.empty()) {
        // Handlers may play other clips of this animation: the list is taken first.
        for (std::size_t i = 0; i < due_events_.size(); ++i) send_to(game_object(), due_events_[i]);
        due_events_.clear();
    }

    // reported_ is not cleared between frames, so each pair of clip and path is logged once per
    // component.
    for (const PoseBlender::MissingTrack& m : blender.missing()) {
        if (std::find(reported_.begin(), reported_.end(), m) != reported_.end()) continue;
        reported_.push_back(m);
        log_warning("Animation at " + game_object().path() + ": clip '" + m.clip + "' moves '" + m.path +
                    "', which is not below it; that track is skipped");
    }
}

}  // namespace bv
