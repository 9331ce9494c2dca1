#include "engine/core/describe.h"
#include "game/audio/AudioPause1.h"
#include "game/audio/PlayFX.h"
#include "game/audio/play_fx.h"
#include "game/game_types.h"

namespace game {

// The sound settings on every source, the camera's effects and the button click.
void register_audio_types(bv::TypeRegistry& registry) {
    registry.add<AudioPause1>();
    registry.add<PlayFX>();
    registry.add<play_fx>();
}

}  // namespace game
