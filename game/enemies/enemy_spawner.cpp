/*
 * Runs a cycle in update: wait until few enough soldiers live, draw a wave size, release one
 * soldier per frame, then count the wave. can_gen_enemies tells the waiting half from the
 * releasing half, while number_to_generate and start_rand track the wave in progress. awake
 * settles the rocket allowance and start finds the spawn points, both before the first wave can be
 * drawn. A wave of 3 takes five frames: one to draw it, three to release and one to close it.
 */
#include "game/enemies/enemy_spawner.h"

#include <string>

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/level/GameManager.h"
#include "game/level/InGameGUI.h"
#include "game/level/array_start_pos.h"

namespace game {

namespace {
constexpr std::string_view kSavedMissiles = "saved_missiles";
}  // namespace

// Static, so it outlives a single spawner and the saved amount is added on top of what earlier
// levels left.
int enemy_spawner::max_rockets = 0;

BV_DEFINE_COMPONENT(enemy_spawner)

void enemy_spawner::describe(bv::Describe<enemy_spawner>& d) {
    d.static_field("max_rockets", &enemy_spawner::max_rockets);
    d.field("number_of_waves", &enemy_spawner::number_of_waves);
    d.field("enemy_soldier_prefab", &enemy_spawner::enemy_soldier_prefab);
    d.field("min_enemies", &enemy_spawner::min_enemies);
    d.field("start_positions_script", &enemy_spawner::start_positions_script);
    d.field("counter", &enemy_spawner::counter);
    d.field("can_gen_enemies", &enemy_spawner::can_gen_enemies);
    d.field("number_to_generate", &enemy_spawner::number_to_generate);
    d.field("start_rand", &enemy_spawner::start_rand);
    d.field("max_start_pos", &enemy_spawner::max_start_pos);
    d.field("waves_completed", &enemy_spawner::waves_completed);
    d.field("current_wave", &enemy_spawner::current_wave);
    d.field("max_waves", &enemy_spawner::max_waves);
    d.field("level_no", &enemy_spawner::level_no);
    d.field("max_number_of_waves", &enemy_spawner::max_number_of_waves);
    d.field("max_of_wave", &enemy_spawner::max_of_wave);
    d.field("gui_script", &enemy_spawner::gui_script);
}

int count_tagged(const bv::Engine& engine, std::string_view tag) {
    int n = 0;
    // Inactive objects and those already marked for destruction still carry the tag but do not
    // count as living.
    for (const bv::GameObject* o : engine.tagged(tag))
        if (o->active_in_hierarchy() && !o->destroy_requested()) ++n;
    return n;
}

void enemy_spawner::awake() {
    // A level number of 0 is taken as level 1.
    level_no = GameManager::level_no != 0 ? GameManager::level_no : 1;
    bv::Settings& settings = engine().settings();
    if (!settings.has_key(kSavedMissiles)) settings.set_int(kSavedMissiles, 0);
    if (bv::GameObject* hud = engine().find_with_tag("ingamegui"); hud && hud->get_component<InGameGUI>()) {
        gui_script = hud->get_component<InGameGUI>();
        gui_script->total_level_rockets = max_rockets;
    } else {
        bv::log_info("enemy spawner::: issue in finding ingamegui script");
    }
    // The HUD was told the allowance before this level's share.
    max_rockets += settings.get_int(kSavedMissiles, 0);
}

void enemy_spawner::start() {
    waves_completed = false;
    can_gen_enemies = false;
    current_wave = 0;
    if (bv::GameObject* env = engine().find_with_tag("env"))
        start_positions_script = env->get_component<array_start_pos>();
    const array_start_pos* record = start_positions_script.get();
    // Without a record the count is 0, which makes can_release refuse waves instead of indexing an
    // empty list.
    max_start_pos = record ? static_cast<int>(record->array_enemy_pos.size()) : 0;
}

bool enemy_spawner::can_release() {
    std::string why;
    // The draw runs from 3 to max_of_wave - 1, so 4 is the smallest usable value and gives waves
    // of exactly 3; a value of 3 would leave an empty range.
    if (max_of_wave <= kSmallestWave)
        why = "max_of_wave " + std::to_string(max_of_wave) + " leaves no wave size from 3 below it";
    else if (max_start_pos <= 0)
        why = "the level has no spawn points";
    else if (!enemy_soldier_prefab)
        why = "no soldier template";
    if (why.empty()) return true;
    // update asks again on later frames while the refusal lasts, so the flag limits the warning to
    // one. A cause that clears up lets waves begin after all.
    if (!refusal_logged_) {
        refusal_logged_ = true;
        bv::log_warning("enemy_spawner: " + game_object().path() + ": no waves: " + why);
    }
    return false;
}

void enemy_spawner::release_one() {
    const array_start_pos* record = start_positions_script.get();
    const int slot = start_rand;
    // The list may have shrunk or lost an entry since the first frame: that soldier is left out.
    if (record && slot < static_cast<int>(record->array_enemy_pos.size())) {
        if (const bv::GameObject* point = record->array_enemy_pos[static_cast<std::size_t>(slot)].get()) {
            // Dereferencing the template relies on can_release having found it before the wave was
            // drawn.
            bv::GameObject& soldier = bv::instantiate(engine(), *enemy_soldier_prefab.get(),
                                                      point->transform().position(), bv::Quat{1.0f, 0.0f, 0.0f, 0.0f});
            send_to(soldier, "my_spawn_id", slot);
        }
    }
    // The slot and the remaining count advance even when a soldier was left out, so a lost spawn
    // point cannot stall the wave. With 3 points, a wave of 5 uses slots 0, 1, 2, 0, 1.
    ++start_rand;
    --number_to_generate;
    if (start_rand >= max_start_pos) start_rand = 0;
}

void enemy_spawner::update() {
    if (current_wave >= max_waves) {
        // The own flag limits this to one frame, so a later change to the shared flag is not
        // overwritten. With max_waves at 0 this is where completion gets raised, on the first
        // update.
        if (!waves_completed) GameManager::waves_completed = true;
        waves_completed = true;
        return;
    }
    if (!can_gen_enemies) {
        // counter is not reset, so the wait applies before the first check alone: four frames pass
        // and the fifth looks. Later waves depend just on the number of living soldiers.
        if (++counter < kFirstCheckFrame) return;
        if (count_tagged(engine(), "enemy_soldier") > min_enemies) return;
        if (!can_release()) return;
        number_to_generate = random_int(kSmallestWave, max_of_wave - 1);
        start_rand = 0;
        can_gen_enemies = true;
        return;
    }
    // The wave counts as done once its last soldier is released, not when the soldiers are dead.
    // After the final wave completion can thus be raised with enemies still alive.
    if (number_to_generate <= 0) {
        can_gen_enemies = false;
        ++current_wave;
        if (current_wave >= max_waves) GameManager::waves_completed = true;
        return;
    }
    release_one();
}

}  // namespace game
