/*
 * Walks an object through a list of points gathered once in start. start_from_nearest picks the
 * first index, select_point turns the index into a stored target position, update steps towards
 * it, and on arrival next_pt chooses the next index and calls select_point again. is_moving ties
 * these together: update does nothing while it is false, and play_anim clears it for the length of
 * a clip.
 */
#include "game/enemies/move_btmlinear_pts.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/world/animation/animation.h"
#include "game/weapon/golden_effect_controller.h"
#include "game/weapon/guided_golden_shot.h"

namespace game {

namespace {
constexpr std::string_view kUpClip = "up_anim";
constexpr float kUpFade = 0.01f;

// Adds the parent before its children, depth first, so the order in the hierarchy is the walking
// order and nested points count too.
void collect(bv::GameObject& o, std::vector<bv::Ref<bv::GameObject>>& out) {
    out.emplace_back(&o);
    for (bv::GameObject* c : o.children()) collect(*c, out);
}
}  // namespace

BV_DEFINE_COMPONENT(move_btmlinear_pts)

void move_btmlinear_pts::describe(bv::Describe<move_btmlinear_pts>& d) {
    d.field("pts_container", &move_btmlinear_pts::pts_container);
    d.field("moving_pts", &move_btmlinear_pts::moving_pts);
    d.field("speed", &move_btmlinear_pts::speed);
    d.field("anim", &move_btmlinear_pts::anim);
    d.field("can_upward_move", &move_btmlinear_pts::can_upward_move);
    d.field("current_pt", &move_btmlinear_pts::current_pt);
    d.field("is_moving", &move_btmlinear_pts::is_moving);
    d.field("current_target", &move_btmlinear_pts::current_target);
    d.field("current_target_pos", &move_btmlinear_pts::current_target_pos);
    d.field("should_repeat", &move_btmlinear_pts::should_repeat);
    d.field("is_reached", &move_btmlinear_pts::is_reached);
    d.message<&move_btmlinear_pts::play_anim>("play_anim");
    d.message<&move_btmlinear_pts::next_pt>("next_pt");
    d.message<&move_btmlinear_pts::start_from_nearest>("start_from_nearest");
    d.message<&move_btmlinear_pts::wait_for_anim>("wait_for_anim");
}

void move_btmlinear_pts::start() {
    current_pt = 0;
    moving_pts.clear();
    if (bv::GameObject* container = pts_container.get()) collect(*container, moving_pts);
    // Entry 0 is the container itself: a walk needs at least one point under it.
    if (moving_pts.size() < 2) {
        bv::log_warning("move_btmlinear_pts: " + game_object().path() + ": the path " +
                        (pts_container ? pts_container->path() : std::string("(none)")) +
                        " has no points; the walker stands still");
        // With is_moving false, a later play_anim message also returns at once.
        is_moving = false;
        set_enabled(false);
        return;
    }
    start_from_nearest();
}

void move_btmlinear_pts::start_from_nearest() {
    float best = kFarAway;
    // Index 1 is the fallback when no living point lies nearer than kFarAway.
    int chosen = 1;
    const bv::Vec3 here = transform().position();
    for (int i = 0; i < static_cast<int>(moving_pts.size()); ++i) {
        const bv::GameObject* p = moving_pts[static_cast<std::size_t>(i)].get();
        if (!p) continue;
        const float d = glm::distance(here, p->transform().position());
        // The container at index 0 is never picked as the starting point.
        if (i != 0 && d < best) {
            chosen = i;
            best = d;
        }
    }
    current_pt = chosen;
    select_point();
}

void move_btmlinear_pts::select_point() {
    const auto i = static_cast<std::size_t>(current_pt);
    current_target = i < moving_pts.size() ? moving_pts[i] : bv::Ref<bv::GameObject>();
    const bv::GameObject* target = current_target.get();
    if (!target) return;  // a point removed since the walk began: stand where we are
    const bv::Vec3 p = target->transform().position();
    // The position is copied here, so a point that moves later is not followed until it is
    // selected again. A ground walker takes its own height into the target, which lets the
    // equality test in update come true.
    current_target_pos = can_upward_move ? p : bv::Vec3(p.x, transform().position().y, p.z);
    is_moving = true;
}

void move_btmlinear_pts::update() {
    if (golden_effect_controller::is_golden_bullet || guided_golden_shot::is_auto_shot || !is_moving) return;
    bv::Transform& t = transform();
    t.set_position(bv::move_towards(t.position(), current_target_pos, speed * delta_time()));
    // The exact comparison relies on move_towards ending on the target itself once the step is
    // long enough.
    if (t.position() == current_target_pos) {
        // Cleared before next_pt because select_point sets it again; if the next point is gone it
        // stays false and the walker stops.
        is_moving = false;
        next_pt();
    }
}

void move_btmlinear_pts::next_pt() {
    const int n = static_cast<int>(moving_pts.size());
    if (!should_repeat) {
        // With n = 4 the order is 1, 2, 3, 1: the loop skips the container at index 0.
        current_pt = current_pt + 1 >= n ? 1 : current_pt + 1;
    } else {
        // With n = 4 the order is 1, 2, 3, 2, 1, 0, 1: reaching 4 turns back to n - 2 = 2, and
        // falling to -1 turns forward to 1.
        if (is_reached) {
            current_pt -= 1;
            if (current_pt < 0) {
                is_reached = false;
                current_pt = 1;
            }
        } else {
            current_pt += 1;
            if (current_pt >= n) {
                is_reached = true;
                current_pt = n - 2;
            }
        }
        if (current_pt < 0 || current_pt >= n) {
            current_pt = current_pt < 0 ? 0 : n - 1;
            bv::log_warning("*** problem is with the lesser moving points");
        }
    }
    // An empty list leaves the index out of range even after the clamp above.
    if (current_pt < 0 || current_pt >= n) return;
    select_point();
}

void move_btmlinear_pts::play_anim() {
    // A second message during the clip is ignored, so pauses do not overlap and the speed rises
    // once per clip: 10, then 13, then 16.
    if (!is_moving) return;
    speed += kSpeedUpPerClip;
    is_moving = false;
    float length = 0.0f;
    if (bv::Animation* a = anim.get()) {
        a->cross_fade(kUpClip, kUpFade);
        length = a->length(kUpClip);
    }
    start_routine(wait_for_anim(length));
}

bv::Routine move_btmlinear_pts::wait_for_anim(float seconds) {
    co_await bv::seconds(seconds);
    // The target was left untouched, so the walk goes on towards the same point.
    is_moving = true;
}

}  // namespace game
