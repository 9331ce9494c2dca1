// What UI widgets that draw something share: a colour, and whether the widget catches touches
// (raycast_target) so that ui_hit() finds it. Image, RawImage and Text build on it; it is not a
// component content can add by itself.
#pragma once

#include "engine/core/describe.h"

namespace bv {

class Graphic : public Component {
    BV_COMPONENT(Graphic)

    Color color{1.0f};
    bool raycast_target = true;

protected:
    Graphic() = default;
};

}  // namespace bv
