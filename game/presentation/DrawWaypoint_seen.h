// Marks the waypoints of a path while a scene is authored: a sphere of radius 0.5 at every
// transform of its object's hierarchy. It does nothing while the game runs; authoring and
// inspection tools ask it for the markers.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class DrawWaypoint_seen : public bv::Component {
    BV_COMPONENT(DrawWaypoint_seen)

    struct marker {
        bv::Vec3 center;
        float radius;
    };
    // The object itself first, then its descendants depth first, inactive ones included.
    [[nodiscard]] std::vector<marker> markers() const;

    static constexpr float kRadius = 0.5f;
};

}  // namespace game
