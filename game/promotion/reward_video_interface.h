// The rewarded-video button: on phones it shows only while a video is ready; pressing it plays
// one, and a completed video either doubles the level's coins (through the HUD) or opens a reward
// panel and pays coins, a fixed amount or a random one in [random_range_start,
// random_range_end). One press credits at most once, however often the facade reports back.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/ref.h"

namespace bv {
class Text;
}

namespace game {

class InGameGUI;

class reward_video_interface : public bv::Component {
    BV_COMPONENT(reward_video_interface)

    void start() override { show_when_ready(); }
    void on_enable() override { show_when_ready(); }

    void double_coins_pressed();
    void CompleteMethod(bool completed, const std::string& network);
    void panel_close_button();

    bool is_double_coins = false;
    bool is_any_panel_to_enable = false;
    bool random_coins_or_not = false;
    int how_much_coins_to_give = 0;
    int random_range_start = 0;
    int random_range_end = 0;
    bv::Ref<bv::GameObject> panel_to_enable_for_reward;
    bv::Ref<bv::Text> coins_text;
    bv::Ref<InGameGUI> ingameGUI_script;

    // A video was asked for and has not reported back yet.
    bool reward_pending = false;

private:
    void show_when_ready();
    // The coins of one completed video; -1 when the authored amounts make no sense.
    [[nodiscard]] int reward_amount();
};

}  // namespace game
