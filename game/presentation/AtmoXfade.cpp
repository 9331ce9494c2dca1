/*
 * Fades the scene's atmosphere between a bright and a dark set of values as the player crosses a
 * trigger. Enter and exit record the wanted state in fadeState and start a routine, which moves
 * sky, fog and light a step per frame. fadeState is also how routines give way to each other: one
 * whose own state no longer matches leaves its loop. curIntensity decides when a fade is finished.
 */
#include "game/presentation/AtmoXfade.h"

#include <array>

#include "engine/core/math.h"
#include "engine/world/physics/collider.h"
#include "engine/world/scene/render_settings.h"

namespace game {

BV_DEFINE_COMPONENT(AtmoXfade)

std::span<const std::string_view> enum_names(FadeState) {
    static constexpr std::array<std::string_view, 2> kNames{"FadeDark", "FadeBright"};
    return kNames;
}

void AtmoXfade::describe(bv::Describe<AtmoXfade>& d) {
    d.field("skyBright", &AtmoXfade::skyBright);
    d.field("skyDark", &AtmoXfade::skyDark);
    d.field("dirLight", &AtmoXfade::dirLight);
    d.field("lightBright", &AtmoXfade::lightBright);
    d.field("lightDark", &AtmoXfade::lightDark);
    d.field("minLightIntensity", &AtmoXfade::minLightIntensity);
    d.field("maxLightIntensity", &AtmoXfade::maxLightIntensity);
    d.field("curIntensity", &AtmoXfade::curIntensity);
    d.field("useRenderFog", &AtmoXfade::useRenderFog);
    d.field("fogBright", &AtmoXfade::fogBright);
    d.field("fogDark", &AtmoXfade::fogDark);
    d.field("minFog", &AtmoXfade::minFog);
    d.field("maxFog", &AtmoXfade::maxFog);
    d.field("fadeState", &AtmoXfade::fadeState);
    d.field("fadeTime", &AtmoXfade::fadeTime);
}

void AtmoXfade::start() {
    bv::RenderSettings& rs = bv::render_settings(engine());
    rs.skybox.set_color("_Tint", skyBright);
    if (dirLight) dirLight->color = lightBright;
    rs.fog = useRenderFog;
    if (useRenderFog) rs.fog_color = fogBright;
    // The first dark fade needs this: with the field's default of 0 it would already be below
    // minLightIntensity and the loop would not run.
    curIntensity = maxLightIntensity;
}

void AtmoXfade::on_trigger_enter(bv::Collider& other) {
    if (other.material != kPlayerMaterial) return;
    // Must be set before the routine starts, since the loop compares it with its own state.
    fadeState = FadeState::FadeDark;
    start_routine(fade(FadeState::FadeDark));
}

void AtmoXfade::on_trigger_exit(bv::Collider& other) {
    if (other.material != kPlayerMaterial) return;
    fadeState = FadeState::FadeBright;
    start_routine(fade(FadeState::FadeBright));
}

bv::Routine AtmoXfade::fade(FadeState state) {
    const bool dark = state == FadeState::FadeDark;
    const bv::Color sky_to = dark ? skyDark : skyBright;
    const bv::Color light_to = dark ? lightDark : lightBright;
    const bv::Color fog_to = dark ? fogDark : fogBright;
    const float intensity_to = dark ? minLightIntensity : maxLightIntensity;
    const float density_to = dark ? maxFog : minFog;
    float t = fadeTime <= 0.0f ? 1.0f : 0.00001f;
    // The end depends on intensity, not on t or the colours. A bright fade started with
    // curIntensity already at maxLightIntensity changes nothing.
    while (fadeState == state && (dark ? curIntensity > minLightIntensity : curIntensity < maxLightIntensity)) {
        bv::RenderSettings& rs = bv::render_settings(engine());
        // Each step blends from the current colour, not from the one the fade began with, so
        // progress compounds: t of 0.1 and then 0.2 leaves 0.9 and then 0.72 of the difference.
        rs.skybox.set_color("_Tint", bv::lerp(rs.skybox.color("_Tint", skyBright), sky_to, t));
        if (useRenderFog) rs.fog_color = bv::lerp(rs.fog_color, fog_to, t);
        if (dirLight) {
            dirLight->color = bv::lerp(dirLight->color, light_to, t);
            // Taken before this frame's step, so the loop makes one more pass after the light has
            // reached its target.
            curIntensity = dirLight->intensity;
            dirLight->intensity = bv::smooth_step(curIntensity, intensity_to, t);
        } else {
            // Without a sun the zone still fades the sky and fog, keeping the intensity it would have.
            curIntensity = bv::smooth_step(curIntensity, intensity_to, t);
        }
        if (useRenderFog) rs.fog_density = bv::smooth_step(rs.fog_density, density_to, t);
        // With a fadeTime of 80, a frame of 0.02 s adds 0.00025.
        t += fadeTime <= 0.0f ? 1.0f : delta_time() / fadeTime;
        co_await bv::next_frame();
    }
}

}  // namespace game
