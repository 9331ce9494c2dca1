// On a menu panel: when the panel opens, shows the house banner (object tagged
// "custom_banner_timer") or, for a panel that wants none (`hideOnThisPanel`) or while a network
// banner is up, hides it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class custom_banner_timer;

class BannerHandlerScript : public bv::Component {
    BV_COMPONENT(BannerHandlerScript)

    bool hideOnThisPanel = false;
    bv::Ref<custom_banner_timer> banner_script;

    void on_enable() override;
    void SendBannerCall();
};

}  // namespace game
