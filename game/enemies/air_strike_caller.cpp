/*
 * Watches the wave flag of GameManager and the HUD mode each frame, and creates the aircraft once
 * when both allow it; the aircraft's own component does the rest. The HUD is looked up in start,
 * and without one the strike is not called.
 */
#include "game/enemies/air_strike_caller.h"

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"

namespace game {

BV_DEFINE_COMPONENT(air_strike_caller)

void air_strike_caller::describe(bv::Describe<air_strike_caller>& d) {
    d.field("aircraft", &air_strike_caller::aircraft);
    d.field("called", &air_strike_caller::called);
    d.field("gui_script", &air_strike_caller::gui_script);
}

void air_strike_caller::start() {
    if (bv::GameObject* hud = engine().find_with_tag("ingamegui")) gui_script = hud->get_component<InGameGUI>();
}

void air_strike_caller::update() {
    const InGameGUI* gui = gui_script.get();
    if (called || !GameManager::waves_completed || !gui || gui->Mode != InGameGUI::kModePlaying) return;
    const bv::Template* plane = aircraft.get();
    if (!plane) return;
    // Marked only after the template is known to exist, so an empty reference does not use up the
    // single call.
    called = true;
    bv::instantiate(engine(), *plane, transform().position(), bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
}

}  // namespace game
