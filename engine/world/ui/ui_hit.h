// Which UI widget a screen point lands on: the topmost active raycast target (an enabled Graphic
// with raycast_target on) whose rectangle holds the point. Root canvases are searched from the
// highest sort order down (the later-made one first on a tie); inside a canvas, children draw
// over their parents and later siblings over earlier ones.
#pragma once

#include "engine/core/types.h"

namespace bv {

class Engine;
class GameObject;

[[nodiscard]] GameObject* ui_hit(Engine& engine, Vec2 screen_point);

}  // namespace bv
