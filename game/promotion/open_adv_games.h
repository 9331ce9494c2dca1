// Opens the store page of another app by its package identifier: the Android store's details
// page on Android and on the desktop, the App Store's page on iOS. An identifier that is not a
// package name (or, on iOS, an App Store number) is refused with one log line; a good one is
// percent-encoded into the link.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class open_adv_games : public bv::Component {
    BV_COMPONENT(open_adv_games)

    void open_link(const std::string& pkg_id);
};

}  // namespace game
