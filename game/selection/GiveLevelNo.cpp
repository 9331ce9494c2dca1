#include "game/selection/GiveLevelNo.h"

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/world/ui/text.h"
#include "game/selection/level_selection_locking.h"

namespace game {

BV_DEFINE_COMPONENT(GiveLevelNo)

void GiveLevelNo::describe(bv::Describe<GiveLevelNo>& d) {
    d.field("LockUnLock", &GiveLevelNo::LockUnLock);
    d.field("count", &GiveLevelNo::count);
}

void GiveLevelNo::on_enable() {
    bv::GameObject* holder = LockUnLock.get();
    const level_selection_locking* lock = holder ? holder->get_component<level_selection_locking>() : nullptr;
    if (!lock) return;
    for (const std::vector<bv::Ref<bv::GameObject>>* list : {&lock->unlocked_levels, &lock->locked_levels}) {
        count = 1;
        for (std::size_t i = 1; i < list->size(); ++i) {
            bv::GameObject* button = (*list)[i].get();
            if (!button) continue;
            // Hidden buttons are counted too: a button's number is its place in the list,
            // whichever of its two looks the lock shows at the moment.
            for (bv::Text* text : button->get_components_in_children<bv::Text>(true)) {
                if (text->text == kLockedText) continue;
                text->set_text("LEVEL " + std::to_string(count));
                ++count;
            }
        }
    }
}

}  // namespace game
