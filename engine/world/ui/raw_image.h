// A UI picture showing a whole texture: a bundled one named in content, or one made at run time
// (a picture downloaded for a promotion). uv_rect picks the part of the texture shown.
#pragma once

#include <memory>

#include "engine/world/scene/texture.h"
#include "engine/world/ui/graphic.h"

namespace bv {

class RawImage : public Graphic {
    BV_COMPONENT(RawImage)

    Asset<Texture> texture;
    Vec4 uv_rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in texture fractions

    void set_texture(std::shared_ptr<const Texture> t);
};

}  // namespace bv
