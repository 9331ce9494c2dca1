/*
 * Handles a press at two levels. press() checks the button's own state and runs its handlers,
 * while press_button() starts from an object, picks a Button on it and logs the reason when none
 * can be pressed.
 */
#include "engine/world/ui/button.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {

BV_DEFINE_COMPONENT(Button)

void Button::describe(Describe<Button>& d) {
    d.field("interactable", &Button::interactable);
    d.field("default_button", &Button::default_button);
    d.field("cancel_button", &Button::cancel_button);
    d.field("on_click", &Button::on_click);
}

bool Button::press() {
    if (!interactable || !is_active_and_enabled()) return false;
    invoke_bindings(on_click, game_object());
    listeners_.notify();
    return true;
}

bool press_button(Engine& engine, GameObject& object) {
    const char* why = nullptr;
    Button* target = nullptr;
    // An object already marked for destruction counts as inactive, so it takes no further presses.
    if (!object.active_in_hierarchy() || object.destroy_requested()) {
        why = "the object is inactive";
    } else {
        std::vector<Button*> buttons = object.get_components<Button>();
        // With several Buttons on one object, the first usable one is pressed and the rest are
        // left alone.
        for (Button* b : buttons)
            if (b->enabled() && b->interactable) {
                target = b;
                break;
            }
        if (!target) why = buttons.empty() ? "it has no Button" : "its Button is disabled or not interactable";
    }
    if (!target) {
        log_warning("press " + object.path() + ": not pressed, " + why);
        return false;
    }
    return target->press();
}

}  // namespace bv
