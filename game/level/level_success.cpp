/*
 * Turns the outcome of a won level into the results panel and the stored star count.
 * set_game_values works in a fixed order: it takes the goals from the level record, fills the
 * labels, shows a star and a tick for each met goal, starts mark_the_ticks and stores the stars.
 * mark_the_ticks animates just the ticks it finds shown, so the goals must be shown before its
 * first wait ends. It finishes by raising is_effect_completed and showing the buttons.
 */
#include "game/level/level_success.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/scene_lookup.h"
#include "game/progression/progress_keys.h"

namespace game {

// Static, so all panels share it and it outlives each of them. It starts true and this class only
// sets it to true, so code that reads it before a panel has run sees no effect pending.
bool level_success::is_effect_completed = true;

BV_DEFINE_COMPONENT(level_success)

void level_success::describe(bv::Describe<level_success>& d) {
    d.static_field("is_effect_completed", &level_success::is_effect_completed);
    d.field("env_meta_script", &level_success::env_meta_script);
    d.field("req_score", &level_success::req_score);
    d.field("more_ring", &level_success::more_ring);
    d.field("more_ring_no", &level_success::more_ring_no);
    d.field("add_bullets", &level_success::add_bullets);
    d.field("time_of_star", &level_success::time_of_star);
    d.field("star_counter", &level_success::star_counter);
    d.field("sound_player", &level_success::sound_player);
    d.field("stars", &level_success::stars);
    d.field("score_req_text", &level_success::score_req_text);
    d.field("miss_bullets_text", &level_success::miss_bullets_text);
    d.field("more_than_rings_text", &level_success::more_than_rings_text);
    d.field("more_than_rings_no_text", &level_success::more_than_rings_no_text);
    d.field("remaining_time", &level_success::remaining_time);
    d.field("coins", &level_success::coins);
    d.field("total_scores", &level_success::total_scores);
    d.field("ticks", &level_success::ticks);
    d.field("btns_to_activate", &level_success::btns_to_activate);
    d.field("level_no", &level_success::level_no);
    d.message<&level_success::set_stars>("set_stars");
    d.message<&level_success::mark_the_ticks>("mark_the_ticks");
}

void level_success::start() {
    level_no = GameManager::level_no;
    if (bv::GameObject* announcer = engine().find_with_tag("interactive_sound")) sound_player = announcer;
}

void level_success::show_goal(int goal) {
    // The two lists are tested one by one, so a panel with fewer stars than ticks still shows what
    // it has.
    const auto i = static_cast<std::size_t>(goal);
    if (i < ticks.size()) set_shown(ticks[i], true);
    if (i < stars.size()) set_shown(stars[i], true);
}

void level_success::set_game_values(bool is_score_reached, bool is_more_rings_reached, bool is_add_bullets_reached,
                                    bool is_time_saved, int total_score, int coins_earned) {
    if (bv::GameObject* env = engine().find_with_tag("env")) env_meta_script = env->get_component<array_start_pos>();
    // Without a record the goals keep the values the fields already hold.
    if (const array_start_pos* record = env_meta_script.get()) {
        req_score = record->require_score;
        add_bullets = record->save_bullets;
        more_ring = record->more_than_rings;
        more_ring_no = record->more_than_value;
        time_of_star = record->star_time;
    }
    set_label(score_req_text, std::to_string(req_score));
    set_label(miss_bullets_text, std::to_string(add_bullets));
    set_label(more_than_rings_text, std::to_string(more_ring));
    set_label(more_than_rings_no_text, std::to_string(more_ring_no));
    set_label(remaining_time, format_time(time_of_star));
    set_label(coins, std::to_string(coins_earned));
    set_label(total_scores, std::to_string(total_score));

    star_counter = 0;
    // The pairing matters because the parameters come as score, rings, bullets, time, while Goal
    // has score, bullets, rings, time. With score and rings met, star_counter becomes 2 and
    // entries 0 and 2 are shown.
    const std::pair<bool, Goal> goals[] = {{is_score_reached, score_goal},
                                           {is_more_rings_reached, rings_goal},
                                           {is_add_bullets_reached, bullets_goal},
                                           {is_time_saved, time_goal}};
    for (const auto& [met, goal] : goals)
        if (met) {
            ++star_counter;
            show_goal(goal);
        }
    start_routine(mark_the_ticks());
    set_stars(star_counter);
}

void level_success::set_stars(int number_of_stars) {
    // Read again because set_stars is also a message and does not rely on start having run.
    level_no = GameManager::level_no;
    // Only a better result is written; the other levels' digits stay as stored.
    progress::record_stars(engine().settings(), level_no, number_of_stars);
}

bv::Routine level_success::mark_the_ticks() {
    co_await bv::seconds(0.5);
    // The loop holds references into ticks across its waits, so the list must not change while the
    // routine runs.
    for (const bv::Ref<bv::GameObject>& tick : ticks) {
        bv::GameObject* object = tick.get();
        // Hidden ticks, such as those of goals not met, are skipped without a sound.
        if (!object || !object->active_in_hierarchy()) continue;
        bv::Image* image = object->get_component<bv::Image>();
        if (!image) continue;
        image->set_fill_amount(0.0f);
        if (bv::GameObject* announcer = sound_player.get()) send_to(*announcer, "play_tick_at_final");
        while (image && image->fill_amount < 1.0f) {
            co_await bv::next_frame();
            // Looked up again: the tick may have been destroyed while it filled.
            object = tick.get();
            image = object ? object->get_component<bv::Image>() : nullptr;
            // The fill grows by 6 a second, so a tick takes about 0.17 s; at 60 frames a second
            // that is 0.1 a frame. move_towards stops at exactly 1, which ends the loop.
            if (image) image->set_fill_amount(bv::move_towards(image->fill_amount, 1.0f, 6.0f * delta_time()));
        }
    }
    co_await bv::seconds(0.1);
    co_await bv::seconds(0.15);
    is_effect_completed = true;
    for (const bv::Ref<bv::GameObject>& button : btns_to_activate) set_shown(button, true);
}

}  // namespace game
