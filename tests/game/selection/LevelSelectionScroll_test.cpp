// The level list's slide, switched on in the shipped menu: the highest open level's button comes
// level with the reference point in `frames` frames, a drag stops it, hiding puts the list back,
// and without a button at that place the list stays where it is.
#include "game/selection/LevelSelectionScroll.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/world/ui/ui_rect.h"
#include "game/selection/level_selection_locking.h"
#include "game/selection/selection_menu.h"

namespace game::test {
namespace {

class LevelSlide : public SelectionMenu {
protected:
    LevelSelectionScroll& slide(LevelSelectionScroll::selectType type) {
        open_missions();
        auto* s = object("/Menu/LevelSelection/List").get_component<LevelSelectionScroll>();
        EXPECT_NE(s, nullptr);
        s->Scroll_Type = type;
        s->set_enabled(true);
        return *s;
    }
    [[nodiscard]] bv::Vec2 list_position() const {
        return object("/Menu/LevelSelection/List").get_component<bv::UiRect>()->anchored_position;
    }
    // The authored place of a level button inside the list.
    [[nodiscard]] bv::Vec2 button_place(int i) const {
        return object(level_open(i)).parent()->get_component<bv::UiRect>()->anchored_position;
    }
};

TEST_F(LevelSlide, BringsTheHighestOpenLevelToTheReferencePoint) {
    struct Case {
        LevelSelectionScroll::selectType type;
        int unlocked;
        int button;  // the one brought to the reference point
    };
    for (const Case& c : {Case{LevelSelectionScroll::VERTICAL, 13, 13}, Case{LevelSelectionScroll::HORIZONTAL, 4, 4},
                          Case{LevelSelectionScroll::HORIZONTAL, 45, 1}}) {
        SCOPED_TRACE("levels_unlocked " + std::to_string(c.unlocked));
        relaunch();
        engine->settings().set_int("levels_unlocked", c.unlocked);
        LevelSelectionScroll& s = slide(c.type);
        send("/Menu", "mission_btn_pressed", 0);
        const bv::Vec2 com = object("/Menu/LevelSelection/Com1").get_component<bv::UiRect>()->anchored_position;
        const bv::Vec2 button = button_place(c.button);
        const bv::Vec2 end = c.type == LevelSelectionScroll::VERTICAL ? bv::Vec2(0.0f, std::abs(com.y - button.y))
                                                                      : bv::Vec2(-std::abs(com.x - button.x), 0.0f);
        EXPECT_TRUE(s.start);
        step(10);
        EXPECT_NEAR(list_position().x, end.x / 2.0f, 0.5f);
        EXPECT_NEAR(list_position().y, end.y / 2.0f, 0.5f);
        step(15);
        EXPECT_FALSE(s.start);
        EXPECT_NEAR(list_position().x, end.x, 0.01f);
        EXPECT_NEAR(list_position().y, end.y, 0.01f);
        send("/Menu", "back_of_level_selection_pressed");
        EXPECT_EQ(list_position(), bv::Vec2(0.0f));
    }
}

TEST_F(LevelSlide, ADragStopsTheSlide) {
    engine->settings().set_int("levels_unlocked", 25);
    LevelSelectionScroll& s = slide(LevelSelectionScroll::VERTICAL);
    send("/Menu", "mission_btn_pressed", 0);
    step(5);
    send("/Menu/LevelSelection/List", "StartDrag");
    const bv::Vec2 at = list_position();
    EXPECT_GT(at.y, 0.0f);
    step(20);
    EXPECT_FALSE(s.start);
    EXPECT_EQ(list_position(), at);
}

TEST_F(LevelSlide, NoButtonAtThatPlaceNoSlide) {
    // 0 and below name no level; a list cut short has no button 20.
    for (int unlocked : {0, -3, 20}) {
        SCOPED_TRACE(unlocked);
        relaunch();
        engine->settings().set_int("levels_unlocked", unlocked);
        LevelSelectionScroll& s = slide(LevelSelectionScroll::VERTICAL);
        if (unlocked == 20) {
            auto* lock = object("/Menu/LevelSelection").get_component<level_selection_locking>();
            lock->unlocked_levels.resize(15);
        }
        send("/Menu", "mission_btn_pressed", 0);
        EXPECT_FALSE(s.start);
        step(25);
        EXPECT_EQ(list_position(), bv::Vec2(0.0f));
    }
}

}  // namespace
}  // namespace game::test
