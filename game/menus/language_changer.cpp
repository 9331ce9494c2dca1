/*
 * Shows the authored word or picture that belongs to the current language number. awake reads the
 * saved number into a static shared between instances, and change_runtime applies it on enabling,
 * at start and on message. The settings are not read again there, so code that switches the
 * language has to set language_number before it sends change_runtime.
 */
#include "game/menus/language_changer.h"

#include "engine/core/engine.h"
#include "engine/services/settings.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "game/menus/Language_Changer_Manager.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(language_changer)

int language_changer::language_number = 0;

void language_changer::describe(bv::Describe<language_changer>& d) {
    d.static_field("language_number", &language_changer::language_number);
    d.field("texts", &language_changer::texts);
    d.field("textures", &language_changer::textures);
    d.field("my_image", &language_changer::my_image);
    d.field("my_text", &language_changer::my_text);
    d.message<&language_changer::change_runtime>("change_runtime");
}

void language_changer::awake() {
    bv::Settings& settings = engine().settings();
    // Makes sure the key exists, which Language_Changer_Manager::load takes as a sign that a
    // language has been chosen.
    progress::seed_int(settings, progress::language_selected, progress::fresh::language_selected);
    language_number = settings.get_int(progress::language_selected);
    my_image = game_object().get_component<bv::Image>();
    my_text = game_object().get_component<bv::Text>();
}

void language_changer::on_enable() { change_runtime(); }

void language_changer::start() { change_runtime(); }

void language_changer::change_runtime() {
    // A number past the authored lists keeps what is shown.
    const bool in_range = language_number >= 0;
    // A negative number turns into a huge index here, so in_range is tested before i is used.
    const auto i = static_cast<std::size_t>(language_number);
    if (bv::Text* t = my_text.get(); t && in_range && i < texts.size())
        t->set_text(shape_for_language(texts[i], language_number));
    // An empty entry keeps the present sprite, whereas an empty word in texts is shown as empty.
    if (bv::Image* img = my_image.get(); img && in_range && i < textures.size() && !textures[i].empty())
        img->sprite = textures[i];
}

}  // namespace game
