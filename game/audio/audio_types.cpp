#include "engine/core/describe.h"
#include "game/audio/AudioPause1.h"
#include "game/audio/PlayFX.h"
#include "game/audio/interactive_sound_player.h"
#include "game/audio/play_fx.h"
#include "game/game_types.h"

namespace game {

// The sound settings on every source, the camera's effects, the button click and the announcer.
void register_audio_types(bv::TypeRegistry& registry) {
    registry.add<AudioPause1>();
    registry.add<PlayFX>();
    registry.add<play_fx>();
    registry.add<interactive_sound_player>();
}

}  // namespace game
