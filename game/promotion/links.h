// The link table every store button reads: on creation and on its first frame it fills the
// statics rate_us_link, more_games_link and more_games_link1 for the store the build is made
// for (`plate_form`: Android store or Amazon Appstore) and, on iOS, the App Store. The instance
// fields are built from the store identities in content/promotion/deployment.json. The remote
// more-games components replace more_games_link1 when the promotion server hands out a link.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class links : public bv::Component {
    BV_COMPONENT(links)

    enum class game_for { android = 0, amazon = 1 };

    game_for plate_form = game_for::android;
    std::string android_app_link;
    std::string android_more_games;
    std::string ios_rate_app;
    std::string ios_more_app;
    std::string amazon_app_link;
    std::string amazon_more_games;

    static std::string rate_us_link;
    static std::string more_games_link;
    static std::string more_games_link1;
    static std::string privacy_link;
    static std::string fb_link;

    void awake() override;
    void start() override;

    // The statics from the fields, for this build's store and the platform it runs on.
    void select_links();
};

}  // namespace game
