/*
 * Keeps the authored words as the lookup key and writes their translation into the text component
 * beside it.
 */
#include "game/menus/Langauge_Changer_UI_Text.h"

#include "engine/core/game_object.h"
#include "engine/world/ui/text.h"
#include "game/menus/Language_Changer_Manager.h"

namespace game {

BV_DEFINE_COMPONENT(Langauge_Changer_UI_Text)

void Langauge_Changer_UI_Text::describe(bv::Describe<Langauge_Changer_UI_Text>& d) {
    d.field("temp", &Langauge_Changer_UI_Text::temp);
    d.field("save_orignal_word", &Langauge_Changer_UI_Text::save_orignal_word);
}

void Langauge_Changer_UI_Text::on_enable() { translate(); }

void Langauge_Changer_UI_Text::translate() {
    bv::Text* text = game_object().get_component<bv::Text>();
    if (!text) return;
    // Captured once, since after the first translation the text holds translated words, which
    // would no longer match a key.
    if (!save_orignal_word) {
        temp = text->text;
        save_orignal_word = true;
    }
    // Without a manager the text stays as it is; the manager calls translate again when it wakes.
    if (Language_Changer_Manager* manager = Language_Changer_Manager::current()) text->set_text(manager->GetText(temp));
}

}  // namespace game
