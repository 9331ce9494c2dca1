/*
 * Turns one stored value, chosen by type_, into the text of a counter. show() reads the settings
 * afresh on each call and keeps the result in the matching field, so the fields are copies and the
 * settings stay the authority. The star count also depends on levels_count, which on_enable()
 * therefore sets before it calls show().
 */
#include "game/store/show_values.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/settings.h"
#include "engine/world/ui/text.h"
#include "game/level/scene_lookup.h"
#include "game/menus/main_menu_1.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(show_values)

void show_values::describe(bv::Describe<show_values>& d) {
    d.field("type", &show_values::type_);
    d.field("coins_count", &show_values::coins_count);
    d.field("medic", &show_values::medic);
    d.field("levels_count", &show_values::levels_count);
    d.field("airstrike", &show_values::airstrike);
    d.field("text", &show_values::text);
    d.field("total_str", &show_values::total_str);
    d.message<&show_values::show>("show");
}

int show_values::star_total(const bv::Settings& settings, int levels) {
    int total = 0;
    for (std::string_view key : {progress::stars_value1, progress::stars_value2, progress::stars_value3}) {
        const std::string digits = settings.get_string(key, "");
        // Level n has its digit at index n, and index 0 is skipped. With levels = 3, "0320" gives
        // 3 + 2 + 0 = 5, and the shorter "032" gives 5 as well because the loop stops at the end
        // of the string.
        for (int i = 1; i <= levels && i < static_cast<int>(digits.size()); ++i) {
            const char c = digits[static_cast<std::size_t>(i)];
            // A character that is no digit adds nothing but still takes up its level's place:
            // "03x1" gives 3 + 1 = 4 for three levels.
            if (c >= '0' && c <= '9') total += c - '0';
        }
    }
    return total;
}

void show_values::refresh_all(bv::Engine& engine) {
    for (show_values* counter : engine.find_objects_of_type<show_values>()) counter->show();
}

void show_values::awake() {
    const bv::Settings& s = engine().settings();
    coins_count = s.get_int(progress::total_coins, 0);
    airstrike = s.get_int(progress::air_strike_count, 0);
    medic = s.get_int(progress::medic_pack_count, 0);
    // This uses levels_count as authored, or 0; show() works the total out again with the real
    // level count.
    total_str = star_total(s, levels_count);
}

void show_values::start() { levels_count = main_menu_1::levels_in_mission; }

void show_values::on_enable() {
    levels_count = main_menu_1::levels_in_mission;
    show();
}

void show_values::show() {
    const bv::Settings& s = engine().settings();
    int value = 0;
    switch (type_) {
        case value_type::coins: value = coins_count = s.get_int(progress::total_coins, 0); break;
        case value_type::stars: value = total_str = star_total(s, levels_count); break;
        case value_type::medic: value = medic = s.get_int(progress::medic_pack_count, 0); break;
        case value_type::airstrike: value = airstrike = s.get_int(progress::air_strike_count, 0); break;
        // A type outside the four known values leaves the text as it was.
        default: bv::log_info("select your type"); return;
    }
    set_label(text, std::to_string(value));
}

}  // namespace game
