/*
 * Draws the state of a settings toggle as a sprite and a caption. The two public swap methods
 * differ only in the key they hand to show, which reads the setting and updates whichever of image
 * and text exists. Nothing here changes the setting, so a caller has to store the new value before
 * asking for a swap.
 */
#include "game/menus/sprite_switch.h"

#include "engine/core/engine.h"
#include "engine/services/settings.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "game/menus/Language_Changer_Manager.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(sprite_switch)

void sprite_switch::describe(bv::Describe<sprite_switch>& d) {
    d.field("image_1", &sprite_switch::image_1);
    d.field("image_2", &sprite_switch::image_2);
    d.field("image_com", &sprite_switch::image_com);
    d.field("text", &sprite_switch::text);
    d.field("spriteRenderer", &sprite_switch::spriteRenderer);
    d.field("setting", &sprite_switch::setting);
    d.message<&sprite_switch::sprite_swap>("sprite_swap");
    d.message<&sprite_switch::sprite_swap2>("sprite_swap2");
}

void sprite_switch::start() {
    find_parts();
    if (setting == progress::music) {
        sprite_swap();
    } else if (setting == progress::audio) {
        sprite_swap2();
    } else {
        // Both calls draw on the same image and text, so the sound state, drawn last, is the one
        // that stays visible.
        sprite_swap();
        sprite_swap2();
    }
}

// Overwrites whatever the two references held with what is found on the object and its children.
void sprite_switch::find_parts() {
    image_com = game_object().get_component<bv::Image>();
    text = game_object().get_component_in_children<bv::Text>(true);
}

void sprite_switch::show(std::string_view key) {
    // A toggle pressed on the frame its panel opened has not had its first frame yet.
    if (!image_com && !text) find_parts();
    // Just the exact string "yes" means off; any other value is shown as on.
    const bool off = engine().settings().get_string(key) == "yes";
    if (bv::Image* img = image_com.get()) img->sprite = off ? image_2 : image_1;
    if (bv::Text* t = text.get()) {
        std::string caption = off ? "OFF" : "ON";
        if (Language_Changer_Manager* manager = Language_Changer_Manager::current())
            caption = manager->GetText(caption);
        t->set_text(std::move(caption));
    }
}

void sprite_switch::sprite_swap() { show(progress::music); }

void sprite_switch::sprite_swap2() { show(progress::audio); }

}  // namespace game
