/*
 * Describes an image's sprite and fill settings, and brings the fill amount into 0..1 both when it
 * is set by message and when the image wakes.
 */
#include "engine/world/ui/image.h"

#include <array>

#include "engine/core/math.h"

namespace bv {

namespace {
constexpr std::array<std::string_view, 2> kTypeNames{"simple", "filled"};
constexpr std::array<std::string_view, 3> kFillNames{"horizontal", "vertical", "radial_360"};
}  // namespace

std::span<const std::string_view> enum_names(ImageType) { return kTypeNames; }
std::span<const std::string_view> enum_names(FillMethod) { return kFillNames; }

BV_DEFINE_COMPONENT(Image)

void Image::describe(Describe<Image>& d) {
    d.base<Graphic>();
    d.field("sprite", &Image::sprite);
    d.field("image_type", &Image::image_type);
    d.field("fill_method", &Image::fill_method);
    d.field("fill_amount", &Image::fill_amount);
    d.message<&Image::set_fill_amount>("set_fill_amount");
}

void Image::set_fill_amount(float amount) { fill_amount = clamp01(amount); }

// An authored amount goes into the field without passing through set_fill_amount, so 1.5 becomes 1
// here.
void Image::awake() { fill_amount = clamp01(fill_amount); }

}  // namespace bv
