// The engine's own component types, added to the registry at program start.
#include "engine/core/describe.h"
#include "engine/core/engine.h"

namespace bv {

void register_physics_types(TypeRegistry& registry);
void register_animation_types(TypeRegistry& registry);
void register_audio_types(TypeRegistry& registry);
void register_ui_types(TypeRegistry& registry);
void register_scene_types(TypeRegistry& registry);  // cameras, lights, renderers, particles

void register_engine_types(TypeRegistry& registry) {
    Engine::register_statics();
    register_physics_types(registry);
    register_animation_types(registry);
    register_audio_types(registry);
    register_ui_types(registry);
    register_scene_types(registry);
}

}  // namespace bv
