/*
 * Prepares a level and holds it until the player starts it. awake finds the HUD and, unless
 * play_it_is is set, has build_level settle the level number, check its record, place the
 * environment and spawn the enemies. build_level leaves its result in pos_script and writes the
 * settled number back to GameManager::level_no; start fills its labels from both, so awake has to
 * come first. on_enable sets the time scale to 0, and start_the_game sets it back to 1, shows the
 * play objects and disables the component.
 */
#include "game/level/game_starter.h"

#include <charconv>

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/ui/text.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/level_record_rules.h"
#include "game/level/scene_lookup.h"
#include "game/progression/progress_keys.h"

namespace game {

namespace {

// The shortest text that reads back as the same float: 30 -> "30", 12.5 -> "12.5".
std::string plain_number(float value) {
    // 32 characters hold the shortest form of any float. to_chars writes no terminating zero,
    // which is why the string is built from the start and end pointers.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

BV_DEFINE_COMPONENT(game_starter)

void game_starter::describe(bv::Describe<game_starter>& d) {
    d.field("native_width", &game_starter::native_width);
    d.field("native_height", &game_starter::native_height);
    d.field("is_game_started", &game_starter::is_game_started);
    d.field("level_no", &game_starter::level_no);
    d.field("gui_script", &game_starter::gui_script);
    d.field("once_called", &game_starter::once_called);
    d.field("pos_script", &game_starter::pos_script);
    d.field("play_it_is", &game_starter::play_it_is);
    d.field("skin", &game_starter::skin);
    d.field("prefabs_enemy_objs", &game_starter::prefabs_enemy_objs);
    d.field("env_array", &game_starter::env_array);
    d.field("env_array_pos", &game_starter::env_array_pos);
    d.field("level_show_text", &game_starter::level_show_text);
    d.field("start_panel", &game_starter::start_panel);
    d.field("tutorial", &game_starter::tutorial);
    d.field("start_objs", &game_starter::start_objs);
    d.field("require_score_text", &game_starter::require_score_text);
    d.field("save_bullets_text", &game_starter::save_bullets_text);
    d.field("more_then_rings_text", &game_starter::more_then_rings_text);
    d.field("more_then_ring_no_text", &game_starter::more_then_ring_no_text);
    d.field("remaining_time", &game_starter::remaining_time);
    d.field("ads_obj", &game_starter::ads_obj);
    d.message<&game_starter::start_the_game>("start_the_game");
    d.message<&game_starter::set_mission_desc_values>("set_mission_desc_values");
    d.message<&game_starter::Show_Banner>("Show_Banner");
    d.message<&game_starter::Hide_Banner>("Hide_Banner");
    d.message<&game_starter::show_ad_without_date_checker>("show_ad_without_date_checker");
    d.message<&game_starter::show_ad_with_date_checker>("show_ad_with_date_checker");
}

void game_starter::find_gui() {
    // Without a tagged object gui_script keeps the value it had, so a reference set beforehand
    // still counts.
    if (bv::GameObject* hud = engine().find_with_tag("ingamegui")) gui_script = hud->get_component<InGameGUI>();
}

void game_starter::find_ads_obj() {
    if (bv::GameObject* o = engine().find_with_tag("ads_obj")) ads_obj = o;
}

void game_starter::awake() {
    find_gui();
    find_ads_obj();

    ++GameManager::level_start_count;
    // Every second level start tops up the house interstitial pictures.
    if (GameManager::level_start_count % 2 == 0)
        if (bv::GameObject* feed = ads_obj.get()) send_to(*feed, "check_more_inst_images");

    // Returning here leaves pos_script and GameManager::level_no as they are, for a scene that
    // holds its own level.
    if (play_it_is) return;
    build_level();
}

bool game_starter::record_is_playable(int level) const {
    const auto slot = static_cast<std::size_t>(level);
    const bv::Template* found = slot < env_array.size() ? env_array[slot].get() : nullptr;
    if (!found) return true;  // nothing to judge; the caller copes
    const bv::Template& environment = *found;
    // Only the components on the template's root are searched, and the first record found decides.
    // The check reads the template's fields, so an unplayable level is found out before anything
    // is created.
    for (const bv::ComponentDescription& c : environment.root().components) {
        if (c.type_name != array_start_pos::static_type_name()) continue;
        const std::vector<std::string> problems = level_record_problems(c.fields);
        for (const std::string& p : problems)
            bv::log_error(environment.file() + ": level " + std::to_string(level) + " record: " + p);
        return problems.empty();
    }
    return true;  // no record: reported after the environment is placed
}

void game_starter::build_level() {
    level_no = GameManager::level_no;
    if (level_no == 0) level_no = 1;
    const int made = static_cast<int>(env_array.size());
    // Slot 0 is never played, as 0 has already become 1. With five entries levels 1 to 4 exist,
    // and 5 falls back to 1. With fewer than two entries even level 1 has no slot, so the lookup
    // below tests the bound again.
    if (level_no >= made) {
        bv::log_warning("level number is greater than what we have made");
        level_no = 1;
    } else if (level_no < 0) {
        bv::log_warning("level number " + std::to_string(level_no) + " is not a level; playing level 1");
        level_no = 1;
    }
    // A record `brenvale check` refuses is not played either: the first level stands in when
    // its own record is sound. Without a sound one the level plays as it is, its faults logged.
    if (!record_is_playable(level_no)) {
        if (level_no != 1 && record_is_playable(1)) {
            bv::log_warning("level " + std::to_string(level_no) + " cannot be played; playing level 1 instead");
            level_no = 1;
        } else {
            bv::log_warning("level " + std::to_string(level_no) + " is played with the faults above");
        }
    }
    // Written back so that the start panel and the results panel, which read
    // GameManager::level_no, name and score the level really built and not the one asked for.
    GameManager::level_no = level_no;

    // A damaged environment file was logged when first asked for; the level goes on without it.
    const bv::Template* found = level_no < made ? env_array[static_cast<std::size_t>(level_no)].get() : nullptr;
    if (!found) return;
    const bv::Template& environment = *found;

    bv::Vec3 position{0.0f};
    bv::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    const auto slot_of_level = static_cast<std::size_t>(level_no);
    if (slot_of_level < env_array_pos.size() && env_array_pos[slot_of_level]) {
        const bv::Transform& place = env_array_pos[slot_of_level]->transform();
        position = place.position();
        rotation = place.rotation();
    } else {
        bv::log_warning("game_starter: no placement for level " + std::to_string(level_no) +
                        "; its environment goes to the origin");
    }
    bv::GameObject& copy = bv::instantiate(engine(), environment, position, rotation);
    // The record is taken from the placed copy and not from the template, because its spawn points
    // are references to objects whose positions are read below.
    pos_script = copy.get_component<array_start_pos>();
    const array_start_pos* record = pos_script.get();
    if (!record) {
        bv::log_error("game_starter: environment " + environment.name() + " has no level record");
        return;
    }

    const int templates = static_cast<int>(prefabs_enemy_objs.size());
    // slot counts spawn points used, not entries read. With three templates, level_elements 0, -1,
    // 5, 2 puts template 0 at slot 0 and template 2 at slot 1; -1 and 5 are passed over without
    // using a slot.
    int slot = 0;
    for (int entry : record->level_elements) {
        if (entry < 0 || entry >= templates) continue;  // not a template: no spawn slot used
        const bv::Asset<bv::Template>& enemy = prefabs_enemy_objs[static_cast<std::size_t>(entry)];
        const auto s = static_cast<std::size_t>(slot);
        // Tested before the template itself, so an entry with an empty template needs a spawn
        // point as well. A gap ends the loop: with slot 1 unset, slot 2 is not used even if it is
        // set.
        if (s >= record->array_enemy_pos.size() || !record->array_enemy_pos[s]) {
            bv::log_warning("game_starter: level " + std::to_string(level_no) + " has no spawn point " +
                            std::to_string(slot) + "; its remaining enemies are left out");
            break;
        }
        // An empty template still uses up its slot, so the enemies after it keep their own spawn
        // points.
        if (!enemy) {
            ++slot;
            continue;
        }
        const bv::Vec3 at = record->array_enemy_pos[s]->transform().position();
        bv::GameObject& soldier = bv::instantiate(engine(), *enemy.get(), at, bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
        if (entry == 0) send_to(soldier, "my_spawn_id", slot);
        ++slot;
    }
}

void game_starter::on_enable() {
    find_gui();
    if (InGameGUI* gui = gui_script.get()) gui->Mode = InGameGUI::kModeStartPanel;
    // The flag limits the freeze to the first enabling; enabling the component again during play
    // leaves the time scale alone.
    if (!is_game_started) {
        is_game_started = true;
        // Everything timed waits for the start button.
        bv::Engine::set_time_scale(0.0f);
    }
}

void game_starter::start() {
    find_ads_obj();
    if (InGameGUI* gui = gui_script.get()) gui->Mode = InGameGUI::kModeStartPanel;
    for (const bv::Ref<bv::GameObject>& o : start_objs) set_shown(o, false);

    set_label(level_show_text, std::to_string(GameManager::level_no));
    set_mission_desc_values();

    if (bv::GameObject* announcer = engine().find_with_tag("interactive_sound")) {
        const int roll = random_int(0, 1);
        if (roll == 0 || GameManager::level_no == 1) send_to(*announcer, "play_kill_them_all");
    }
    Show_Banner();
    if (GameManager::level_no != 1) show_ad_without_date_checker("");
}

void game_starter::set_mission_desc_values() {
    // A scene that holds its own level has no record here; its start panel keeps the authored texts.
    const array_start_pos* record = pos_script.get();
    if (!record) return;
    set_label(require_score_text, std::to_string(record->require_score));
    set_label(save_bullets_text, std::to_string(record->save_bullets));
    set_label(more_then_rings_text, std::to_string(record->more_than_rings));
    set_label(more_then_ring_no_text, std::to_string(record->more_than_value));
    // remaining_time shows the record's star_time, a fixed goal and not a running clock.
    // plain_number keeps a value such as 30 free of the decimals std::to_string would add, as in
    // 30.000000.
    set_label(remaining_time, plain_number(record->star_time));
}

void game_starter::start_the_game() {
    // A second press or message does nothing, so the fire routine is started once and the panels
    // are not switched again.
    if (once_called) return;
    once_called = true;
    InGameGUI* gui = gui_script.get();

    bv::Engine::set_time_scale(1.0f);
    if (gui) gui->Mode = InGameGUI::kModePlaying;

    if (bv::GameObject* tut_manager = engine().find_with_tag("tut_manager"))
        send_to(*tut_manager, "custom_start");
    else
        bv::log_info("tut_manager not found");

    // The routine is started on the HUD and not on this component, which disables itself at the
    // end of the method.
    if (gui) gui->start_routine(gui->permit_to_fire());
    for (const bv::Ref<bv::GameObject>& o : start_objs) set_shown(o, true);
    set_shown(start_panel, false);
    if (engine().settings().get_int(progress::tutorial) == 0) set_shown(tutorial, true);
    set_enabled(false);
}

// This method and the three after it pass the call on to the HUD and do nothing without one, so
// callers need not test for it.
void game_starter::Show_Banner() {
    if (InGameGUI* gui = gui_script.get()) gui->Show_Banner();
}

void game_starter::Hide_Banner() {
    if (InGameGUI* gui = gui_script.get()) gui->Hide_Banner();
}

void game_starter::show_ad_without_date_checker(std::string ad_is) {
    if (InGameGUI* gui = gui_script.get()) gui->show_ad_without_date_checker(std::move(ad_is));
}

void game_starter::show_ad_with_date_checker(std::string ad_is) {
    if (InGameGUI* gui = gui_script.get()) gui->show_ad_with_date_checker(std::move(ad_is));
}

}  // namespace game
