// Adds the audio component types to the registry.
#include "engine/core/describe.h"

namespace bv {

void register_audio_types(TypeRegistry& registry) {}

}  // namespace bv
