/*
 * Picks one index into the skies at level start and uses it for the skybox, the ambient light and,
 * when this component manages fog, the fog colour, so the look stays matched. The start mode
 * decides whether the index is random or read from a list by level number. The index is checked
 * before anything is applied, because the later steps use it unchecked.
 */
#include "game/level/env_start_meta.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/scene/render_settings.h"
#include "game/level/GameManager.h"
#include "game/level/array_start_pos.h"

namespace game {

BV_DEFINE_COMPONENT(env_start_meta)

void env_start_meta::describe(bv::Describe<env_start_meta>& d) {
    d.field("skyboxes", &env_start_meta::skyboxes);
    d.field("ambient_color", &env_start_meta::ambient_color);
    d.field("public_seq_array", &env_start_meta::public_seq_array);
    d.field("seq_array", &env_start_meta::seq_array);
    d.field("random_after_no", &env_start_meta::random_after_no);
    d.field("start_effects_type", &env_start_meta::start_effects_type);
    d.field("fog_intial_value", &env_start_meta::fog_intial_value);
    d.field("fog_final_value", &env_start_meta::fog_final_value);
    d.field("fog_value", &env_start_meta::fog_value);
    d.field("dir_light", &env_start_meta::dir_light);
    d.field("applied_index", &env_start_meta::applied_index);
    d.message<&env_start_meta::fog_settings>("fog_settings");
}

void env_start_meta::start() {
    const int skies = static_cast<int>(skyboxes.size());
    const int k = random_int(0, skies - 1);
    const int level = GameManager::level_no;
    const bool listed = level >= 0 && level < static_cast<int>(public_seq_array.size());
    int index = k;

    // The random pick stands unless a list entry replaces it. With random_after_no at 5, level 5
    // still reads entry 5 and level 6 stays random. In public_seq an entry of -1 keeps the random
    // pick, while seq leaves the scene untouched.
    switch (start_effects_type) {
        case start_effects::random: break;
        case start_effects::random_after:
            if (listed && level <= random_after_no) index = public_seq_array[static_cast<std::size_t>(level)];
            break;
        case start_effects::public_seq:
            if (listed && public_seq_array[static_cast<std::size_t>(level)] != -1)
                index = public_seq_array[static_cast<std::size_t>(level)];
            break;
        case start_effects::seq: return;
    }
    // A list entry that names no sky (such as -1 in the levels that follow the list without the
    // -1 test) falls back to the random sky rather than reading past the lists.
    if (index < 0 || index >= skies || index >= static_cast<int>(ambient_color.size())) {
        if (index != k)
            bv::log_warning("env_start_meta: sky " + std::to_string(index) + " for level " + std::to_string(level) +
                            " is not in the lists; using a random one");
        index = k;
    }
    // Catches a random pick with no matching colour: with 4 skies and 3 colours, a pick of 3 stops
    // here before any setting changes.
    if (index < 0 || index >= skies || index >= static_cast<int>(ambient_color.size())) {
        bv::log_warning("env_start_meta: needs as many ambient colours as skies; the scene keeps its look");
        return;
    }

    apply(index);
    if (start_effects_type == start_effects::random_after)
        if (bv::Light* sun = dir_light.get()) sun->color = ambient_color[static_cast<std::size_t>(index)];
    fog_with(index);
    // Must follow fog_with, whose random density it may overwrite.
    if (start_effects_type != start_effects::public_seq) no_fog_check();
}

// Expects an index valid in both lists. An empty sky slot keeps the current skybox, but the
// ambient light still changes.
void env_start_meta::apply(int index) {
    bv::RenderSettings& look = bv::render_settings(engine());
    const auto i = static_cast<std::size_t>(index);
    if (const bv::Material* sky = skyboxes[i].get()) look.skybox = *sky;
    look.ambient_light = ambient_color[i];
    applied_index = index;
}

void env_start_meta::fog_with(int index) {
    if (fog_value != fog_checker::use_fog) return;
    bv::render_settings(engine()).fog_color = ambient_color[static_cast<std::size_t>(index)];
    fog_settings();
}

// Also registered as a message; each run draws a new density, replacing one set by no_fog_check.
void env_start_meta::fog_settings() {
    if (fog_value != fog_checker::use_fog) return;
    bv::render_settings(engine()).fog_density = random_real(fog_intial_value, fog_final_value);
}

void env_start_meta::no_fog_check() {
    // The fog settings stay the scene's own when this component does not manage the fog.
    if (fog_value != fog_checker::use_fog) return;
    const bv::GameObject* env = engine().find_with_tag("env");
    const array_start_pos* record = env ? env->get_component<array_start_pos>() : nullptr;
    // A no-fog level gets fog_intial_value as its density, not a fixed zero.
    if (record && record->should_not_fog) bv::render_settings(engine()).fog_density = fog_intial_value;
}

}  // namespace game
