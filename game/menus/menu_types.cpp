/*
 * Adds the menu component types to the registry, one call for each type. A new menu component
 * needs both its header and its own line here, and the compiler gives no warning when that line is
 * forgotten.
 */
#include "engine/core/describe.h"
#include "game/game_types.h"
#include "game/menus/Langauge_Changer_UI_Text.h"
#include "game/menus/Language_Changer_Manager.h"
#include "game/menus/fake_loading.h"
#include "game/menus/language_changer.h"
#include "game/menus/loading_text.h"
#include "game/menus/main_menu_1.h"
#include "game/menus/preloadingscene.h"
#include "game/menus/sensitivity_value.h"
#include "game/menus/sprite_switch.h"
#include "game/menus/Share.h"
#include "game/menus/rate_us_check.h"
#include "game/menus/rate_us_panel.h"

namespace game {

// The first-run and loading screens, the main menu, settings and languages.
void register_menu_types(bv::TypeRegistry& registry) {
    registry.add<preloadingscene>();
    registry.add<fake_loading>();
    registry.add<loading_text>();
    registry.add<main_menu_1>();
    registry.add<sprite_switch>();
    registry.add<sensitivity_value>();
    registry.add<Language_Changer_Manager>();
    registry.add<Langauge_Changer_UI_Text>();
    registry.add<language_changer>();
    registry.add<rate_us_check>();
    registry.add<rate_us_panel>();
    // main_menu_1 calls this type by the name "Share" and not through its header.
    registry.add<Share>();
}

}  // namespace game
