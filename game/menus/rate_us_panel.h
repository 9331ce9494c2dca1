// The rate popup, in the main menu (shown on the way out) and in a level. While one is open
// is_rate_us is true. The in-level rate button writes "rate_us_propmt" = 1 before it opens the
// game's store page; the main menu's close button quits the game.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class rate_us_panel : public bv::Component {
    BV_COMPONENT(rate_us_panel)

    static bool is_rate_us;

    void on_enable() override;

    void rate_us_pressed();
    void rate_us_ingame_pressed();
    void close_ingame_pressed();
    void close_main_menu_pressed();

private:
    void open_store_and_hide();
};

}  // namespace game
