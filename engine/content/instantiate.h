// Making live objects from descriptions. All objects of a file are created first (names, tags,
// layers, active flags, hierarchy, transforms), then every component with its fields, inside one
// creation batch: references to any object of the file resolve, and awake() (in file order)
// already finds every object of the file by tag.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/content/description.h"
#include "engine/content/template.h"
#include "engine/core/engine.h"

namespace bv {

class Content;
struct RenderSettings;

// A copy of the template; its root takes the given world pose instead of the authored one.
// Copies are independent: references inside a copy point into that copy.
GameObject& instantiate(Engine& engine, const Template& source, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);

// Every root object of the scene, in file order. Does not touch what is already there.
void instantiate_scene(Engine& engine, const SceneDescription& scene);

// The scene's "render" block over the default render settings: a scene without one gets the
// defaults, so fog or a sky never leaks from the previous scene. Throws ContentError naming the
// file and the field.
[[nodiscard]] RenderSettings scene_render_settings(Content& content, const SceneDescription& scene);

// Reads every field of every component as instantiation would, without making objects, so a
// description that passes instantiates without errors. Throws ContentError naming `file`, the
// object path and the field. `progress` hears the share of objects done (0..1).
void validate_objects(Content& content, std::span<const ObjectDescription> roots, const std::string& file,
                      const std::function<void(float)>& progress = {});

}  // namespace bv
