/*
 * Describes a raw image and swaps its texture at run time.
 */
#include "engine/world/ui/raw_image.h"

namespace bv {

BV_DEFINE_COMPONENT(RawImage)

void RawImage::describe(Describe<RawImage>& d) {
    d.base<Graphic>();
    d.field("texture", &RawImage::texture);
    d.field("uv_rect", &RawImage::uv_rect);
}

void RawImage::set_texture(std::shared_ptr<const Texture> t) {
    // The name is read before the next line moves t away.
    texture.name = t ? t->name : std::string();
    texture.ptr = std::move(t);
}

}  // namespace bv
