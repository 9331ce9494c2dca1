// An atmosphere zone: while the player is inside it the sky, the sun and the fog fade toward
// their dark values and the sun dims; on leaving they fade back. A fade stops at its next frame
// once the other one takes over; a `fadeTime` of 0 or less fades at once. The sky it tints is
// the scene's own.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/routine.h"
#include "engine/world/scene/light.h"
#include "engine/world/scene/named_enum.h"

namespace game {

enum class FadeState { FadeDark, FadeBright };
[[nodiscard]] std::span<const std::string_view> enum_names(FadeState);

}  // namespace game

namespace bv {
BV_NAMED_ENUM_CODEC(game::FadeState)
}  // namespace bv

namespace game {

class AtmoXfade : public bv::Component {
    BV_COMPONENT(AtmoXfade)

    void start() override;
    void on_trigger_enter(bv::Collider& other) override;
    void on_trigger_exit(bv::Collider& other) override;

    bv::Color skyBright{0.5f, 0.5f, 0.5f, 1.0f};
    bv::Color skyDark{0.0f, 0.0f, 0.0f, 1.0f};
    bv::Ref<bv::Light> dirLight;
    bv::Color lightBright{0.5f, 0.5f, 0.5f, 1.0f};
    bv::Color lightDark{0.0f, 0.0f, 0.0f, 1.0f};
    float minLightIntensity = 0.2f;
    float maxLightIntensity = 0.85f;
    float curIntensity = 0.0f;
    bool useRenderFog = true;
    bv::Color fogBright{0.5f, 0.5f, 0.5f, 1.0f};
    bv::Color fogDark{0.0f, 0.0f, 0.0f, 1.0f};
    float minFog = 0.004f;
    float maxFog = 0.02f;
    FadeState fadeState = FadeState::FadeBright;
    float fadeTime = 80.0f;

    // The physics material a collider must carry to count as the player.
    static constexpr std::string_view kPlayerMaterial = "Player";

private:
    bv::Routine fade(FadeState state);
};

}  // namespace game
