/*
 * Plays an animation when the object is enabled and hides the object once the clip's length has
 * passed. set_text puts a score on the label, and a score of 0 also swaps the running clip for the
 * miss clip. Both paths go through play_then_hide, and pending_hide_ holds the one waiting hide,
 * with 0 for none.
 */
#include "game/level/on_enable_anim.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

namespace {

// An unknown name or a state without a clip gives 0, so the hide then has no clip to wait for.
float clip_length(const bv::Animation& anim, const std::string& name) {
    for (const bv::AnimationClipState& s : anim.states)
        if (s.name == name && s.clip) return s.clip->length;
    return 0.0f;
}

}  // namespace

BV_DEFINE_COMPONENT(on_enable_anim)

void on_enable_anim::describe(bv::Describe<on_enable_anim>& d) {
    d.field("anim", &on_enable_anim::anim);
    d.field("anim_name", &on_enable_anim::anim_name);
    d.field("text_mesh", &on_enable_anim::text_mesh);
    d.message<&on_enable_anim::set_text>("set_text");
}

void on_enable_anim::awake() {
    if (!anim) anim = get_component<bv::Animation>();
}

void on_enable_anim::on_enable() { play_then_hide(anim_name); }

void on_enable_anim::start() {
    if (!text_mesh) text_mesh = find_text();
}

bv::Text* on_enable_anim::find_text() const {
    // The label may sit on a child, where the label's own "set_text" (a string) does not meet
    // the score (an int) sent to this object.
    return game_object().get_component_in_children<bv::Text>(true);
}

void on_enable_anim::play_then_hide(const std::string& clip) {
    bv::Animation* a = anim.get();
    if (!a) return;
    a->cross_fade(clip);
    // Without this the earlier clip's timer would hide the object while the new clip is still
    // playing.
    if (pending_hide_) stop_routine(pending_hide_);
    pending_hide_ = start_routine(hide_after(clip_length(*a, clip)));
}

bv::Routine on_enable_anim::hide_after(float seconds) {
    co_await bv::seconds(seconds);
    // Cleared before hiding, so the next enabling does not try to stop a routine that has already
    // ended.
    pending_hide_ = 0;
    game_object().set_active(false);
}

void on_enable_anim::set_text(int text) {
    if (!text_mesh) text_mesh = find_text();
    bv::Text* label = text_mesh.get();
    if (!label) return;
    if (text == 0) {
        if (bv::Animation* a = anim.get()) a->stop();
        if (pending_hide_) {
            stop_routine(pending_hide_);
            pending_hide_ = 0;
        }
        // A clip stopped midway can leave the object turned, so the rotation is reset before the
        // miss clip starts.
        transform().set_local_rotation(bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
        play_then_hide("new_missed");
        label->set_text("You have Missed");
    } else if (text > 10) {
        // 11 lands here, while 10 still reads "+10 points".
        label->set_text("BullsEye");
    } else {
        label->set_text("+" + std::to_string(text) + " points");
    }
}

}  // namespace game
