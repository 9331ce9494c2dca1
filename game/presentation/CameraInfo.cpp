/*
 * Supplies the enum names and field descriptions for a camera record that has no behaviour of its
 * own.
 */
#include "game/presentation/CameraInfo.h"

#include <array>

namespace game {

BV_DEFINE_COMPONENT(CameraInfo)

std::span<const std::string_view> enum_names(DepthTextureMode) {
    // Names stand in the order DepthTextureMode declares its values; keep the two lists in step.
    static constexpr std::array<std::string_view, 4> kNames{"None", "Depth", "DepthNormals", "MotionVectors"};
    return kNames;
}

std::span<const std::string_view> enum_names(RenderingPath) {
    // Likewise in the declaration order of RenderingPath, starting with UsePlayerSettings.
    static constexpr std::array<std::string_view, 5> kNames{"UsePlayerSettings", "VertexLit", "Forward",
                                                            "DeferredLighting", "DeferredShading"};
    return kNames;
}

void CameraInfo::describe(bv::Describe<CameraInfo>& d) {
    d.field("currentDepthMode", &CameraInfo::currentDepthMode);
    d.field("currentRenderPath", &CameraInfo::currentRenderPath);
    d.field("recognizedPostFxCount", &CameraInfo::recognizedPostFxCount);
}

}  // namespace game
