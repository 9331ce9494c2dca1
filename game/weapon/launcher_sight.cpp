/*
 * Copies the state of the HUD component to a crosshair and a counter; nothing flows back. Either
 * widget may be absent without affecting the other, and without a HUD both are left as they are.
 */
#include "game/weapon/launcher_sight.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "game/level/InGameGUI.h"
#include "game/weapon/Gun.h"

namespace game {

BV_DEFINE_COMPONENT(launcher_sight)

void launcher_sight::describe(bv::Describe<launcher_sight>& d) {
    d.field("crosshair", &launcher_sight::crosshair);
    d.field("rockets_text", &launcher_sight::rockets_text);
    d.field("normal_color", &launcher_sight::normal_color);
    d.field("enemy_color", &launcher_sight::enemy_color);
    d.field("gui_script", &launcher_sight::gui_script);
    d.field("shown_rockets", &launcher_sight::shown_rockets);
}

void launcher_sight::start() {
    // Looked up once; if no object has the tag, a reference already set in gui_script is kept.
    if (bv::GameObject* hud = engine().find_with_tag("ingamegui")) gui_script = hud->get_component<InGameGUI>();
}

void launcher_sight::late_update() {
    const InGameGUI* gui = gui_script.get();
    if (!gui) return;
    if (bv::Image* mark = crosshair.get()) {
        bv::GameObject& o = mark->game_object();
        // The scope has a crosshair of its own.
        const bool shown = gui->should_show_crosshair && !Gun::Zooming;
        // Compared first so that set_active is called only on a real change.
        if (o.active_self() != shown) o.set_active(shown);
        // The colour is kept current even while the crosshair is hidden, so it is right when it
        // reappears.
        mark->color = gui->red_cross_hair ? enemy_color : normal_color;
    }
    // shown_rockets defaults to -1, so even a count of 0 differs at first and gets written.
    if (bv::Text* count = rockets_text.get(); count && gui->rocket_remaining != shown_rockets) {
        shown_rockets = gui->rocket_remaining;
        count->text = std::to_string(shown_rockets);
    }
}

}  // namespace game
