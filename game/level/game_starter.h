// Builds level GameManager::level_no when the level scene opens: places its environment template
// (record tagged "env"), creates the listed enemies (soldiers get "my_spawn_id" with their slot),
// fills the start panel and freezes the game (time scale 0) until start_the_game. Sends
// "check_more_inst_images" to "ads_obj" on every second level start, "play_kill_them_all" to the
// announcer and "custom_start" to "tut_manager".
#pragma once

#include <vector>

#include "engine/content/lazy_asset.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/level/array_start_pos.h"

namespace bv {
class Text;
}

namespace game {

class InGameGUI;

class game_starter : public bv::Component {
    BV_COMPONENT(game_starter)

    void awake() override;
    void on_enable() override;
    void start() override;

    void start_the_game();
    void set_mission_desc_values();
    void Show_Banner();
    void Hide_Banner();
    void show_ad_without_date_checker(std::string ad_is);
    void show_ad_with_date_checker(std::string ad_is);

    float native_width = 1280.0f;
    float native_height = 800.0f;
    bool is_game_started = false;
    int level_no = 0;
    bv::Ref<InGameGUI> gui_script;
    bool once_called = false;
    bv::Ref<array_start_pos> pos_script;
    bool play_it_is = false;
    std::string skin;
    std::vector<bv::Asset<bv::Template>> prefabs_enemy_objs;
    // One environment per level; only the one played is read.
    std::vector<bv::LazyAsset<bv::Template>> env_array;
    std::vector<bv::Ref<bv::GameObject>> env_array_pos;
    bv::Ref<bv::Text> level_show_text;
    bv::Ref<bv::GameObject> start_panel;
    bv::Ref<bv::GameObject> tutorial;
    std::vector<bv::Ref<bv::GameObject>> start_objs;
    bv::Ref<bv::Text> require_score_text;
    bv::Ref<bv::Text> save_bullets_text;
    bv::Ref<bv::Text> more_then_rings_text;
    bv::Ref<bv::Text> more_then_ring_no_text;
    bv::Ref<bv::Text> remaining_time;
    bv::Ref<bv::GameObject> ads_obj;

private:
    void find_ads_obj();
    void find_gui();
    void build_level();
    // Whether the record of env_array[level] meets the level rules; logs each problem.
    [[nodiscard]] bool record_is_playable(int level) const;
};

}  // namespace game
