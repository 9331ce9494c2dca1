// Chooses the level's look when the scene opens: sky material, ambient light, sun colour and fog
// (colour and density), by level number from a list or at random, on the engine's render
// settings. Reads the level record's `should_not_fog` through the object tagged "env".
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/light.h"
#include "engine/world/scene/material.h"

namespace game {

enum class start_effects { random = 0, random_after = 1, public_seq = 2, seq = 3 };
enum class fog_checker { use_fog = 0, no_fog = 1 };

class env_start_meta : public bv::Component {
    BV_COMPONENT(env_start_meta)

    void start() override;

    void fog_settings();

    std::vector<bv::Asset<bv::Material>> skyboxes;
    std::vector<bv::Color> ambient_color;
    std::vector<int> public_seq_array;
    std::vector<int> seq_array;
    int random_after_no = 0;
    start_effects start_effects_type = start_effects::random;
    float fog_intial_value = 0.002f;
    float fog_final_value = 0.002f;
    fog_checker fog_value = fog_checker::use_fog;
    bv::Ref<bv::Light> dir_light;

    // The sky index chosen on the first frame; -1 when none was applied.
    int applied_index = -1;

private:
    void apply(int index);
    void fog_with(int index);
    void no_fog_check();
};

}  // namespace game
