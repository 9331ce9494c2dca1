/*
 * Requests an unlocked cursor on every update, so a lock set elsewhere lasts until the next one.
 */
#include "game/presentation/MenuGUI.h"

#include "engine/core/engine.h"
#include "engine/services/platform.h"

namespace game {

BV_DEFINE_COMPONENT(MenuGUI)

void MenuGUI::describe(bv::Describe<MenuGUI>& d) { d.field("logo", &MenuGUI::logo); }

void MenuGUI::update() { bv::platform(engine()).set_cursor_lock(bv::CursorLock::none); }

}  // namespace game
