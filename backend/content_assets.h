// Where the renderer finds the pictures and fonts content names: "textures/NAME.png" and
// "fonts/NAME.ttf" under the engine's content roots, then the system's DejaVu fonts by file name
// ("DejaVuSans-Bold"). A name that is not plain finds nothing, so content cannot reach outside.
#pragma once

#include "render/renderer.h"

namespace bv {

class Engine;

[[nodiscard]] RendererOptions content_renderer_options(Engine& engine);

}  // namespace bv
