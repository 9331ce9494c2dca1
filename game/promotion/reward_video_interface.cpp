/*
 * Pays the player for a watched video. A press sets reward_pending and asks the ad service for a
 * video; the service reports through a callback to CompleteMethod, which clears the flag, stops if
 * the video was not completed, and otherwise either lets the HUD add its coins or opens a panel
 * and adds reward_amount to the saved total. The flag has to be set before the request, since
 * CompleteMethod drops a report that finds it clear.
 */
#include "game/promotion/reward_video_interface.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/ad_service.h"
#include "engine/services/platform.h"
#include "engine/world/ui/text.h"
#include "game/level/InGameGUI.h"
#include "game/level/scene_lookup.h"
#include "game/progression/progress_keys.h"

namespace game {

BV_DEFINE_COMPONENT(reward_video_interface)

void reward_video_interface::describe(bv::Describe<reward_video_interface>& d) {
    d.field("is_double_coins", &reward_video_interface::is_double_coins);
    d.field("is_any_panel_to_enable", &reward_video_interface::is_any_panel_to_enable);
    d.field("random_coins_or_not", &reward_video_interface::random_coins_or_not);
    d.field("how_much_coins_to_give", &reward_video_interface::how_much_coins_to_give);
    d.field("random_range_start", &reward_video_interface::random_range_start);
    d.field("random_range_end", &reward_video_interface::random_range_end);
    d.field("panel_to_enable_for_reward", &reward_video_interface::panel_to_enable_for_reward);
    d.field("coins_text", &reward_video_interface::coins_text);
    d.field("ingameGUI_script", &reward_video_interface::ingameGUI_script);
    d.field("reward_pending", &reward_video_interface::reward_pending);
    d.message<&reward_video_interface::double_coins_pressed>("double_coins_pressed");
    d.message<&reward_video_interface::panel_close_button>("panel_close_button");
}

void reward_video_interface::show_when_ready() {
    // Off mobile the object keeps whatever active state it has. Availability is asked only at
    // start and on enable, not every frame.
    if (!bv::platform(engine()).is_mobile()) return;
    game_object().set_active(bv::ads(engine()).rewarded_video_available());
}

void reward_video_interface::double_coins_pressed() {
    reward_pending = true;
    // The callback holds a Ref and checks it on arrival, because the component may be gone by the
    // time the video ends.
    bv::Ref<reward_video_interface> self(this);
    bv::ads(engine()).show_rewarded_video([self](bool completed, const std::string& network) {
        if (reward_video_interface* me = self.get()) me->CompleteMethod(completed, network);
    });
    if (is_double_coins) game_object().set_active(false);
}

int reward_video_interface::reward_amount() {
    if (!random_coins_or_not) return how_much_coins_to_give >= 0 ? how_much_coins_to_give : -1;
    // An empty range such as 5..5 is refused here, so the upper bound passed below is never under
    // the lower one. With 100 and 200 the draw runs from 100 to 199.
    if (random_range_start < 0 || random_range_start >= random_range_end) return -1;
    return random_int(random_range_start, random_range_end - 1);
}

void reward_video_interface::CompleteMethod(bool completed, const std::string& network) {
    // One video, one reward: a second report of the same video is ignored.
    if (!reward_pending) return;
    // Cleared before the completed check, so an abandoned video also uses up its press.
    reward_pending = false;
    if (!completed) return;
    if (is_double_coins) {
        // A tagged HUD replaces the stored reference, even with null if it lacks the component;
        // the search by type runs only when the reference is then empty.
        if (bv::GameObject* hud = engine().find_with_tag("ingamegui"))
            ingameGUI_script = hud->get_component<InGameGUI>();
        if (!ingameGUI_script) ingameGUI_script = engine().find_object_of_type<InGameGUI>();
        if (InGameGUI* gui = ingameGUI_script.get()) gui->reward_video_add_coins();
        game_object().set_active(false);
        return;
    }
    if (!is_any_panel_to_enable) return;
    set_shown(panel_to_enable_for_reward, true);
    const int coins = reward_amount();
    // Zero passes this test: it is a valid amount, and only -1 marks bad settings.
    if (coins < 0) {
        bv::log_warning("reward_video_interface: reward range " + std::to_string(random_range_start) + ".." +
                        std::to_string(random_range_end) + " / amount " + std::to_string(how_much_coins_to_give) +
                        " is not a reward; nothing is paid");
        return;
    }
    set_label(coins_text, std::to_string(coins));
    bv::Settings& settings = engine().settings();
    settings.set_int(progress::total_coins, settings.get_int(progress::total_coins) + coins);
}

void reward_video_interface::panel_close_button() {
    game_object().set_active(false);
    set_shown(panel_to_enable_for_reward, false);
}

}  // namespace game
