// Teaches the content service the scene's asset kinds: "@material:NAME" reads
// materials/NAME.json and "@texture:NAME" textures/NAME.png under the content roots.
#pragma once

namespace bv {

class Content;

void register_scene_assets(Content& content);

}  // namespace bv
