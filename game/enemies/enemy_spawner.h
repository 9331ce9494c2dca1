// Releases soldiers in waves at the level's spawn points (the record on the object tagged "env"):
// whenever at most `min_enemies` soldiers ("enemy_soldier") are alive, a wave of 3 to
// `max_of_wave` - 1 soldiers, one per frame, each told its slot with "my_spawn_id". Raises
// GameManager.waves_completed after the last wave. Keeps the rocket allowance `max_rockets`,
// grown by the key "saved_missiles" at every level start, and tells the HUD ("ingamegui").
#pragma once

#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class InGameGUI;
class array_start_pos;

class enemy_spawner : public bv::Component {
    BV_COMPONENT(enemy_spawner)

    static constexpr int kSmallestWave = 3;
    static constexpr int kFirstCheckFrame = 5;

    static int max_rockets;

    void awake() override;
    void start() override;
    void update() override;

    std::vector<int> number_of_waves;  // not read
    bv::Asset<bv::Template> enemy_soldier_prefab;
    int min_enemies = 0;
    bv::Ref<array_start_pos> start_positions_script;
    int counter = 0;
    bool can_gen_enemies = false;
    int number_to_generate = 0;
    int start_rand = 0;
    int max_start_pos = 0;
    bool waves_completed = false;
    int current_wave = 0;
    int max_waves = 0;
    int level_no = 0;
    std::vector<int> max_number_of_waves;  // not read
    int max_of_wave = 4;
    bv::Ref<InGameGUI> gui_script;

private:
    // True when a wave can be drawn and placed; otherwise says why, once.
    bool can_release();
    void release_one();
    bool refusal_logged_ = false;
};

// Living objects with this tag, counted without building a list.
[[nodiscard]] int count_tagged(const bv::Engine& engine, std::string_view tag);

}  // namespace game
