// Small helpers the level components share: showing and hiding optional scene objects, writing
// optional texts, and reaching components of other subsystems by their type name, so a level
// still runs when such a component is not part of the scene (the call is then skipped).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/codec.h"

#include "engine/core/message.h"
#include "engine/core/ref.h"

namespace bv {
class Component;
class Engine;
class GameObject;
class Text;
}  // namespace bv

namespace game {

// Both do nothing for an empty reference.
void set_shown(const bv::Ref<bv::GameObject>& object, bool shown);
void set_label(const bv::Ref<bv::Text>& text, std::string value);

// The first component of that type name on the object.
[[nodiscard]] bv::Component* component_named(const bv::GameObject& object, std::string_view type_name);
// The first one on an active object of the scene.
[[nodiscard]] bv::Component* find_component_named(const bv::Engine& engine, std::string_view type_name);

// Calls the named operation on the first component of that type on the object, or in the scene
// when `object` is null; false when there is none.
bool call_on_type(bv::Engine& engine, bv::GameObject* object, std::string_view type_name, bv::MessageId operation,
                  const bv::Arg& arg = {});

// The value of a process static of another subsystem by its registered name
// ("links.rate_us_link"); none while that subsystem is not part of the program.
[[nodiscard]] std::optional<bv::Json> process_static(std::string_view name);

}  // namespace game
