// A record of a camera's depth-texture mode and rendering path and how many screen effects it
// recognised; nothing reads it while the game runs.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/named_enum.h"

namespace game {

enum class DepthTextureMode { None, Depth, DepthNormals, MotionVectors };
[[nodiscard]] std::span<const std::string_view> enum_names(DepthTextureMode);
enum class RenderingPath { UsePlayerSettings, VertexLit, Forward, DeferredLighting, DeferredShading };
[[nodiscard]] std::span<const std::string_view> enum_names(RenderingPath);

}  // namespace game

namespace bv {
BV_NAMED_ENUM_CODEC(game::DepthTextureMode)
BV_NAMED_ENUM_CODEC(game::RenderingPath)
}  // namespace bv

namespace game {

class CameraInfo : public bv::Component {
    BV_COMPONENT(CameraInfo)

    DepthTextureMode currentDepthMode = DepthTextureMode::None;
    RenderingPath currentRenderPath = RenderingPath::Forward;
    int recognizedPostFxCount = 0;
};

}  // namespace game
