/*
 * Slides the level list to the button of the level the player has reached. on_enable saves the
 * list's position, measures the gap between the reference object and that button, and sets start;
 * update then moves the list one step per frame until time_Fac has passed 1. A drag only clears
 * start, leaving the list where it is, while on_disable also restores the saved position, so the
 * next showing measures from the same place.
 */
#include "game/selection/LevelSelectionScroll.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/world/ui/ui_rect.h"
#include "game/menus/main_menu_1.h"
#include "game/progression/progress_keys.h"
#include "game/selection/level_selection_locking.h"

namespace game {

BV_DEFINE_COMPONENT(LevelSelectionScroll)

void LevelSelectionScroll::describe(bv::Describe<LevelSelectionScroll>& d) {
    d.field("Scroll_Type", &LevelSelectionScroll::Scroll_Type);
    d.field("frames", &LevelSelectionScroll::frames);
    d.field("Com1", &LevelSelectionScroll::Com1);
    d.field("panel", &LevelSelectionScroll::panel);
    d.field("OriginalPos_PanelObj", &LevelSelectionScroll::OriginalPos_PanelObj);
    d.field("Levels_Unlocked", &LevelSelectionScroll::Levels_Unlocked);
    d.field("UnLocked_Level", &LevelSelectionScroll::UnLocked_Level);
    d.field("start", &LevelSelectionScroll::start);
    d.field("distance", &LevelSelectionScroll::distance);
    d.field("InitalPos", &LevelSelectionScroll::InitalPos);
    d.field("DestPos", &LevelSelectionScroll::DestPos);
    d.field("time_Fac", &LevelSelectionScroll::time_Fac);
    d.message<&LevelSelectionScroll::StartDrag>("StartDrag");
}

namespace {

// A UI list moves by its anchored position, in its parent's units; anything else by its local
// position.
bv::Vec3 position_of(const bv::GameObject& o) {
    if (const bv::UiRect* r = o.get_component<bv::UiRect>())
        return {r->anchored_position.x, r->anchored_position.y, 0.0f};
    return o.transform().local_position();
}

void place(bv::GameObject& o, const bv::Vec3& p) {
    if (bv::UiRect* r = o.get_component<bv::UiRect>())
        r->anchored_position = {p.x, p.y};
    else
        o.transform().set_local_position(p);
}

// Where an object is, in the units the list moves by.
bv::Vec3 place_in_list_units(const bv::GameObject& list, const bv::GameObject& o) {
    if (!list.get_component<bv::UiRect>()) return o.transform().position();
    const bv::Vec2 c = bv::ui_screen_rect(o).center();
    // Screen positions are divided by the parent's scale to match anchored positions: a centre at
    // 600 under a scale of 2 becomes 300. An axis with a scale of 0 is left undivided.
    const bv::Vec2 scale = list.parent() ? bv::ui_screen_scale(*list.parent()) : bv::Vec2(bv::ui_canvas_scale(list));
    return {scale.x > 0.0f ? c.x / scale.x : c.x, scale.y > 0.0f ? c.y / scale.y : c.y, 0.0f};
}

}  // namespace

void LevelSelectionScroll::on_enable() {
    // Cleared first, so that each early return below leaves the list at rest.
    start = false;
    bv::GameObject* list = panel.get();
    if (!list) return;
    // The fraction begins at one step, not zero, so the first update already moves the list. With
    // 20 frames it runs 0.05, 0.10 and so on, reaching 1 on the twentieth update.
    time_Fac = frames > 0.0f ? 1.0f / frames : 1.0f;
    OriginalPos_PanelObj = position_of(*list);
    InitalPos = OriginalPos_PanelObj;
    remembered_ = true;
    if (const level_selection_locking* lock = game_object().get_component_in_parent<level_selection_locking>())
        Levels_Unlocked = lock->unlocked_levels;
    UnLocked_Level = engine().settings().get_int(progress::levels_unlocked);
    if (UnLocked_Level > main_menu_1::levels_in_mission) UnLocked_Level = 1;

    // No button at that place (a short list, an empty entry, no reference point): the list stays.
    const bool listed = UnLocked_Level >= 0 && static_cast<std::size_t>(UnLocked_Level) < Levels_Unlocked.size();
    const bv::GameObject* button = listed ? Levels_Unlocked[static_cast<std::size_t>(UnLocked_Level)].get() : nullptr;
    const bv::GameObject* reference = Com1.get();
    if (!button || !reference) return;

    const bv::Vec3 from = place_in_list_units(*list, *reference);
    const bv::Vec3 to = place_in_list_units(*list, *button);
    const int axis = Scroll_Type == HORIZONTAL ? 0 : 1;
    // The distance has no sign; the direction is fixed by the scroll type, toward smaller x or
    // greater y. With the reference at 100 and the button at 700, a horizontal list moves 600 to
    // the left.
    distance = std::abs(from[axis] - to[axis]);
    DestPos = InitalPos;
    if (Scroll_Type == HORIZONTAL)
        DestPos.x -= distance;
    else
        DestPos.y += distance;
    start = true;
}

void LevelSelectionScroll::update() {
    if (!start) return;
    bv::GameObject* list = panel.get();
    const float step = frames > 0.0f ? 1.0f / frames : 1.0f;
    // Half a step of slack: summed steps may pass 1 by a rounding error on the last frame, which
    // must still put the list at its destination.
    if (!list || time_Fac > 1.0f + 0.5f * step) {
        start = false;
        return;
    }
    // The cap keeps the slack allowed above from carrying the list past its destination.
    place(*list, InitalPos + (DestPos - InitalPos) * std::min(time_Fac, 1.0f));
    time_Fac += step;
}

void LevelSelectionScroll::on_disable() {
    start = false;
    // remembered_ guards against placing the list at the default zero position when on_enable
    // never recorded one.
    if (bv::GameObject* list = panel.get(); list && remembered_) place(*list, OriginalPos_PanelObj);
}

void LevelSelectionScroll::StartDrag() { start = false; }

}  // namespace game
