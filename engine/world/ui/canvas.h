// The root of a piece of screen UI: everything below it lays out inside the full screen. Canvases
// with a higher sort order draw over (and take touches before) those with a lower one.
#pragma once

#include "engine/core/describe.h"

namespace bv {

class Canvas : public Component {
    BV_COMPONENT(Canvas)

    int sort_order = 0;

    // True when no ancestor carries a Canvas: this one spans the screen and sorts on its own.
    [[nodiscard]] bool is_root() const;
};

}  // namespace bv
