// Slides the level list, when it is shown, so that the button of the highest open level
// ("levels_unlocked", 1 past the mission's size) comes level with the reference point `Com1`
// along one axis, in `frames` frames; a drag of the list (`StartDrag`) stops the slide, and hiding
// the list puts it back. The buttons come from the level lock on a parent object; without a
// button at that place the list does not move.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class LevelSelectionScroll : public bv::Component {
    BV_COMPONENT(LevelSelectionScroll)

    enum selectType { HORIZONTAL = 0, VERTICAL = 1 };

    selectType Scroll_Type = HORIZONTAL;
    float frames = 20.0f;
    bv::Ref<bv::GameObject> Com1;
    bv::Ref<bv::GameObject> panel;
    bv::Vec3 OriginalPos_PanelObj{0.0f};
    std::vector<bv::Ref<bv::GameObject>> Levels_Unlocked;
    int UnLocked_Level = 0;
    bool start = false;
    float distance = 0.0f;
    bv::Vec3 InitalPos{0.0f};
    bv::Vec3 DestPos{0.0f};
    float time_Fac = 0.1f;

    void on_enable() override;
    void update() override;
    void on_disable() override;

    void StartDrag();

private:
    bool remembered_ = false;  // OriginalPos_PanelObj holds the position to go back to
};

}  // namespace game
