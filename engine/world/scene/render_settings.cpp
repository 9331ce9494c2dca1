/*
 * Supplies the scene-wide look: a default sky, the fog falloff, the authored fields and access to
 * the engine's one instance.
 */
#include "engine/world/scene/render_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace bv {

Material RenderSettings::default_skybox() {
    Material sky;
    sky.name = "default_sky";
    sky.shader = "skybox";
    sky.colors.emplace("_Tint", Color{0.5f, 0.5f, 0.5f, 0.5f});
    sky.floats.emplace("_Exposure", 1.0f);
    sky.floats.emplace("_Rotation", 0.0f);
    return sky;
}

float RenderSettings::fog_factor(float distance) const {
    if (!fog) return 1.0f;
    // Negative distances count as zero and so give no fog. With density 0.01, distance 100 makes d
    // 1 and the factor about 0.37; distance 200 makes d 2 and the factor about 0.02.
    const float d = fog_density * std::max(0.0f, distance);
    return std::exp(-d * d);
}

void RenderSettings::describe(Fields<RenderSettings>& f) {
    f.field("skybox", &RenderSettings::skybox);
    f.field("ambient_light", &RenderSettings::ambient_light);
    f.field("fog", &RenderSettings::fog);
    f.field("fog_color", &RenderSettings::fog_color);
    f.field("fog_density", &RenderSettings::fog_density);
}

RenderSettings& render_settings(Engine& engine) { return engine.services().get<RenderSettings>(); }

}  // namespace bv
