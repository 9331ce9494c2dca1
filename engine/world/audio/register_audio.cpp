// Adds the audio component types to the registry.
#include "engine/core/describe.h"
#include "engine/world/audio/audio_listener.h"
#include "engine/world/audio/audio_source.h"

namespace bv {

void register_audio_types(TypeRegistry& registry) {
    registry.add<AudioSource>();
    registry.add<AudioListener>();
}

}  // namespace bv
