#include "engine/world/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace bv {

void AnimatorBool::describe(Fields<AnimatorBool>& f) {
    f.field("name", &AnimatorBool::name);
    f.field("value", &AnimatorBool::value);
}

BV_DEFINE_COMPONENT(Animator)

void Animator::describe(Describe<Animator>& d) {
    d.field("controller", &Animator::controller);
    d.field("state", &Animator::state);
    d.field("state_time", &Animator::state_time);
    d.field("parameters", &Animator::parameters);
    d.message<&Animator::play_state>("play");
}

namespace {

// Accumulated frame times land a hair under a round exit time.
constexpr double kTimeSlack = 1e-6;

}  // namespace

void Animator::warn_once(const std::string& text) {
    if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
    reported_.push_back(text);
    log_warning("Animator at " + game_object().path() + ": " + text);
}

void Animator::bind() {
    const AnimatorController* c = controller.get();
    if (c == bound_) return;
    bound_ = c;
    current_ = -1;
    if (!c) {
        state.clear();
        state_time = 0.0;
        return;
    }
    // Values given before (by content or code) stay; the controller supplies the rest.
    std::vector<AnimatorBool> merged;
    for (const auto& [name, start] : c->parameters) {
        AnimatorBool p{name, start};
        for (const AnimatorBool& given : parameters)
            if (given.name == name) p.value = given.value;
        merged.push_back(p);
    }
    parameters = std::move(merged);
    // Taking up a controller is not a command from this frame: the machine has run since the
    // controller was set, so this frame's time counts.
    enter(c->default_state, false);
}

void Animator::enter(int index, bool this_frame) {
    current_ = index;
    state = bound_->states[static_cast<std::size_t>(index)].name;
    state_time = 0.0;
    entered_frame_ = this_frame ? engine().frame_count() : -1;
}

const std::string& Animator::current_state() const {
    // A controller set by code is taken up at the next update; until then it stands at its start.
    const AnimatorController* c = controller.get();
    if (c != bound_ && c) return c->states[static_cast<std::size_t>(c->default_state)].name;
    return state;
}

void Animator::awake() { bind(); }

void Animator::set_bool(std::string_view name, bool value) {
    bind();
    for (AnimatorBool& p : parameters)
        if (p.name == name) {
            p.value = value;
            return;
        }
    warn_once("no bool parameter '" + std::string(name) + "'");
}

bool Animator::get_bool(std::string_view name) const {
    for (const AnimatorBool& p : parameters)
        if (p.name == name) return p.value;
    if (const AnimatorController* c = controller.get(); c != bound_ && c)
        for (const auto& [declared, start] : c->parameters)
            if (declared == name) return start;
    return false;
}

float Animator::normalized_time() const {
    if (!bound_ || current_ < 0 || controller.get() != bound_) return 0.0f;
    return static_cast<float>(state_time / bound_->states[static_cast<std::size_t>(current_)].length());
}

bool Animator::play(std::string_view state_name) {
    bind();
    int index = bound_ ? bound_->state_index(state_name) : -1;
    if (index < 0) {
        log_warning("Animator at " + game_object().path() + " has no state '" + std::string(state_name) + "'");
        return false;
    }
    enter(index, true);
    return true;
}

bool Animator::conditions_hold(const AnimatorTransition& t) const {
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [this](const AnimatorCondition& c) { return get_bool(c.parameter) == c.equals; });
}

bool Animator::exit_reached(const AnimatorTransition& t, double before, double now) const {
    if (!t.exit_time) return true;
    double e = *t.exit_time;
    const AnimatorStateInfo& s = bound_->states[static_cast<std::size_t>(current_)];
    if (!s.loop || e >= 1.0) return now + kTimeSlack >= e;
    // A looping state offers an exit below 1 in every round, from that point of the round on;
    // a long frame may jump over the point, which counts as reaching it.
    double round_part = now - std::floor(now);
    return round_part + kTimeSlack >= e || std::floor(now - e + kTimeSlack) > std::floor(before - e + kTimeSlack);
}

void Animator::update() {
    bind();
    if (!bound_ || current_ < 0) return;
    const std::int64_t frame = engine().frame_count();
    const AnimatorStateInfo* s = &bound_->states[static_cast<std::size_t>(current_)];
    double before = state_time / s->length();
    if (entered_frame_ != frame) state_time += static_cast<double>(delta_time()) * s->speed;
    double now = state_time / s->length();

    const int was = current_;
    const double was_time = state_time;
    for (int pass = 0; pass < 2 && current_ == was; ++pass) {
        for (const AnimatorTransition& t : bound_->transitions) {
            bool from_here =
                pass == 0 ? t.from == AnimatorController::kAnyState && t.to != current_ : t.from == current_;
            if (!from_here || !conditions_hold(t) || !exit_reached(t, before, now)) continue;
            enter(t.to, true);
            break;
        }
    }

    // The frame's time was played in the state it started in: its pose stands where the new
    // state moves nothing.
    if (current_ != was) apply_pose(*s, was_time);
    apply_pose(bound_->states[static_cast<std::size_t>(current_)], state_time);
}

void Animator::apply_pose(const AnimatorStateInfo& s, double time) {
    if (!s.clip) return;
    PoseBlender& blender = blender_;
    blender.begin(game_object());
    blender.add(*s.clip.get(), s.clip->local_time(time, s.loop), 1.0f);
    blender.apply();
    for (const PoseBlender::MissingTrack& m : blender.missing())
        warn_once("clip '" + m.clip + "' moves '" + m.path + "', which is not below it; that track is skipped");
}

}  // namespace bv
