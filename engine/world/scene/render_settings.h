// How the whole scene is lit and shaded beyond its lights: the sky material (colour properties
// such as "_Tint", floats such as "_Rotation" that the game turns slowly), the ambient light and
// the fog. One per engine, reached through render_settings(engine); scenes may author it.
#pragma once

#include <memory>

#include "engine/core/describe.h"
#include "engine/world/scene/material.h"

namespace bv {

class Engine;

struct RenderSettings {
    // The engine's own copy: changing its tint changes this run's sky, not the material asset.
    Material skybox = default_skybox();
    Color ambient_light{0.212f, 0.227f, 0.259f, 1.0f};
    bool fog = false;
    Color fog_color{0.5f, 0.5f, 0.5f, 1.0f};
    float fog_density = 0.01f;

    // A grey-tinted sky without rotation.
    [[nodiscard]] static Material default_skybox();
    // How much of a surface's own colour survives fog at this distance (exponential squared
    // fog), 1 without fog.
    [[nodiscard]] float fog_factor(float distance) const;

    static std::unique_ptr<RenderSettings> make_default() { return std::make_unique<RenderSettings>(); }
    static void describe(Fields<RenderSettings>& f);
};

[[nodiscard]] RenderSettings& render_settings(Engine& engine);

}  // namespace bv
