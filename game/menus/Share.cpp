/*
 * Hands a title, subject and message to the platform's share sheet and shows a timed notice when
 * the outcome was a copy to the clipboard. share_game and go_to_portrait both lead to CallShare
 * without arguments, the second with a screen turn before and after it. The static flags are set
 * in start, and sharing does not depend on them.
 */
#include "game/menus/Share.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/platform.h"
#include "engine/services/share.h"
#include "engine/world/ui/text.h"
#include "game/menus/Language_Changer_Manager.h"
#include "game/promotion/links.h"

namespace game {

bool Share::sharePluginClass = false;
bool Share::unityClass = false;
bool Share::currActivity = false;

BV_DEFINE_COMPONENT(Share)

void Share::describe(bv::Describe<Share>& d) {
    d.field("title", &Share::title);
    d.field("content", &Share::content);
    d.static_field("sharePluginClass", &Share::sharePluginClass);
    d.static_field("unityClass", &Share::unityClass);
    d.static_field("currActivity", &Share::currActivity);
    d.field("notice", &Share::notice);
    d.message<&Share::share_game>("share_game");
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    d.message<static_cast<void (Share::*)()>(&Share::CallShare)>("CallShare");
    d.message<&Share::go_to_portrait>("go_to_portrait");
    d.message<&Share::hide_notice>("hide_notice");
}

void Share::start() {
    if (bv::platform(engine()).kind() != bv::PlatformKind::android || sharePluginClass) return;
    (void)bv::share_sheet(engine());
    sharePluginClass = true;
    bv::log_info(sharePluginClass ? "sharePluginClass is not null" : "sharePluginClass is null");
    unityClass = true;
    currActivity = true;
}

// Every platform shares: the phones through their sheet, the desktop through the clipboard.
void Share::share_game() { CallShare(); }

void Share::CallShare() { CallShare(kTitle, kSubject, kMessage + links::rate_us_link); }

void Share::CallShare(const std::string& a, const std::string& b, const std::string& c) {
    bv::log_info("share call start");
    const bv::ShareSheet::Outcome outcome = bv::share_sheet(engine()).share({a, b, c});
    bv::log_info("share call end");
    if (outcome != bv::ShareSheet::Outcome::copied_to_clipboard) return;
    bv::GameObject* n = notice.get();
    if (!n) return;
    if (bv::Text* t = n->get_component_in_children<bv::Text>(true)) {
        // The English sentence is also the lookup key for its translation, so new wording here
        // needs the same key in the language files.
        std::string line = "Copied to the clipboard: paste it anywhere to share";
        if (Language_Changer_Manager* manager = Language_Changer_Manager::current()) line = manager->GetText(line);
        t->set_text(std::move(line));
    }
    // Shown after the words are in place; a notice without a text element is shown all the same.
    n->set_active(true);
    // Drops a hide still pending from an earlier share, so the notice gets its full time: with
    // shares at 0 and 2 seconds it goes at 4.5, not at 2.5.
    cancel_invoke("hide_notice");
    invoke("hide_notice", kNoticeSeconds);
}

void Share::hide_notice() {
    if (bv::GameObject* n = notice.get()) n->set_active(false);
}

void Share::go_to_portrait() { start_routine(portrait_share()); }

bv::Routine Share::portrait_share() {
    // A phone's share sheet opens upright; the game turns back to landscape after it.
    co_await bv::next_frame();
    bv::platform(engine()).set_screen_orientation(bv::ScreenOrientation::portrait);
    CallShare();
    // The turn back is timed by three frames after CallShare returns, not by a signal that the
    // sheet has closed.
    for (int i = 0; i < 3; ++i) co_await bv::next_frame();
    bv::platform(engine()).set_screen_orientation(bv::ScreenOrientation::landscape_left);
}

}  // namespace game
