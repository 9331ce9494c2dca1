// The floating score text that pops up after a shot: whenever its object is shown it plays its
// show clip and hides itself when the clip is over. Answers "set_text" with the shot's score
// (0 reads "You have Missed" with the "new_missed" clip, above 10 "BullsEye", else "+n points")
// on its label, a Text on the object or, so the label's own "set_text" stays apart, on a child.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/animation/animation.h"
#include "engine/world/ui/text.h"

namespace game {

class on_enable_anim : public bv::Component {
    BV_COMPONENT(on_enable_anim)

    void awake() override;
    void on_enable() override;
    void start() override;

    void set_text(int text);

    bv::Ref<bv::Animation> anim;
    std::string anim_name = "fired_anim_1";
    bv::Ref<bv::Text> text_mesh;

private:
    [[nodiscard]] bv::Text* find_text() const;
    // Plays the clip and hides the object when it has run its length.
    void play_then_hide(const std::string& clip);
    bv::Routine hide_after(float seconds);

    bv::RoutineId pending_hide_ = 0;
};

}  // namespace game
