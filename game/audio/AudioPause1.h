// Keeps the audio source on its object muted while its setting says so: music sources follow
// `GameManager1::isMusicMute`, every other source `GameManager1::isSoundMute`. A change of the
// setting reaches every source within a frame; the sound flag is reloaded from "Audio" on creation.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class AudioPause1 : public bv::Component {
    BV_COMPONENT(AudioPause1)

    void awake() override;
    void start() override;
    void update() override;

    bool isMusic = false;

private:
    void reload_and_apply();
    [[nodiscard]] bool muted() const;
};

}  // namespace game
