// A UI picture from a named sprite (or a plain colour box without one). A filled image shows only
// fill_amount of itself (health bars, reload rings), cut horizontally, vertically or round its
// centre starting at the top and going clockwise.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/world/scene/named_enum.h"
#include "engine/world/ui/graphic.h"

namespace bv {

enum class ImageType { simple, filled };
[[nodiscard]] std::span<const std::string_view> enum_names(ImageType);
BV_NAMED_ENUM_CODEC(ImageType)

enum class FillMethod { horizontal, vertical, radial_360 };
[[nodiscard]] std::span<const std::string_view> enum_names(FillMethod);
BV_NAMED_ENUM_CODEC(FillMethod)

class Image : public Graphic {
    BV_COMPONENT(Image)

    std::string sprite;  // a texture name; empty draws the colour alone
    ImageType image_type = ImageType::simple;
    FillMethod fill_method = FillMethod::radial_360;
    // 0..1; authored values outside are brought in when the image wakes.
    float fill_amount = 1.0f;

    void set_fill_amount(float amount);

    void awake() override;
};

}  // namespace bv
