// A half-line in world space: where it starts and the unit direction it travels. Cameras make
// them from screen points; ray casts take them.
#pragma once

#include "engine/core/types.h"

namespace bv {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    [[nodiscard]] Vec3 point_at(float distance) const { return origin + direction * distance; }
};

}  // namespace bv
