/*
 * Builds a list of spheres from an object's hierarchy on request, keeping no state between calls.
 */
#include "game/presentation/DrawWaypoint_seen.h"

#include "engine/core/game_object.h"

namespace game {

BV_DEFINE_COMPONENT(DrawWaypoint_seen)

void DrawWaypoint_seen::describe(bv::Describe<DrawWaypoint_seen>&) {}

namespace {
// Adds the parent before recursing, so siblings keep their child order and each subtree stays
// together.
void collect(const bv::GameObject& o, std::vector<DrawWaypoint_seen::marker>& out) {
    out.push_back({o.transform().position(), DrawWaypoint_seen::kRadius});
    for (const bv::GameObject* c : o.children()) collect(*c, out);
}
}  // namespace

std::vector<DrawWaypoint_seen::marker> DrawWaypoint_seen::markers() const {
    std::vector<marker> out;
    collect(game_object(), out);
    return out;
}

}  // namespace game
