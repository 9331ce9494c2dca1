// An authored easing curve: keys of (progress, value), read between keys along straight lines
// and held flat beyond the first and last key. Content writes {"keys": [[0, 0], [0.5, 0.8], [1, 1]]};
// without keys it is the straight line value = progress.
#pragma once

#include <vector>

#include "engine/core/describe.h"

namespace game {

struct ease_curve {
    std::vector<bv::Vec2> keys{{0.0f, 0.0f}, {1.0f, 1.0f}};

    [[nodiscard]] float evaluate(float t) const;
    static void describe(bv::Fields<ease_curve>& f);
};

}  // namespace game
