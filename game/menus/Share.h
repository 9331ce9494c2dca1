// Shares the game: hands the title "Brenvale", the subject "Real awesome game" and a message
// ending with links.rate_us_link to the platform's share facility (a phone's share sheet; on the
// desktop the message goes to the clipboard and `notice` says so on screen for a few seconds).
// The main menu and the level screens call share_game.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class Share : public bv::Component {
    BV_COMPONENT(Share)

    static constexpr float kNoticeSeconds = 2.5f;
    static constexpr const char* kTitle = "Brenvale";
    static constexpr const char* kSubject = "Real awesome game";
    static constexpr const char* kMessage = "Try this game as a challenge ";

    std::string title;
    std::string content;
    // The platform's share facility, reached once per run by the first Share.
    static bool sharePluginClass;
    static bool unityClass;
    static bool currActivity;
    // Shown (with its text) when the message went to the clipboard.
    bv::Ref<bv::GameObject> notice;

    void start() override;

    void share_game();
    void CallShare();
    void CallShare(const std::string& a, const std::string& b, const std::string& c);
    void go_to_portrait();
    void hide_notice();

private:
    bv::Routine portrait_share();
};

}  // namespace game
