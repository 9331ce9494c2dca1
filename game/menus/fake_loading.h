// The first-run screen's progress bar: fills its image over `timeToLoad` seconds of game time,
// then tells the first-run controller (preloadingscene.now_start) that the menu may take over.
// A duration of 0 or less counts as done at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
}

namespace game {

class preloadingscene;

class fake_loading : public bv::Component {
    BV_COMPONENT(fake_loading)

    float timeToLoad = 7.0f;
    bv::Ref<bv::Image> buttonToLoad;
    bool canRun = true;
    float originalTime = 0.0f;
    bv::Ref<preloadingscene> preloadingscene_script;

    void on_enable() override;
    void update() override;

private:
    void finish();
};

}  // namespace game
