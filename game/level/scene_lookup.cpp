/*
 * Wraps optional references and type-name searches so that an absent object, text or component
 * turns into a skipped action, a null or an empty optional. call_on_type picks one of the two
 * searches and hands the hit to the engine.
 */
#include "game/level/scene_lookup.h"

#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "engine/world/ui/text.h"

namespace game {

void set_shown(const bv::Ref<bv::GameObject>& object, bool shown) {
    if (bv::GameObject* o = object.get()) o->set_active(shown);
}

void set_label(const bv::Ref<bv::Text>& text, std::string value) {
    if (bv::Text* t = text.get()) t->set_text(std::move(value));
}

bv::Component* component_named(const bv::GameObject& object, std::string_view type_name) {
    for (const auto& c : object.components())
        if (c->type().name() == type_name) return c.get();
    return nullptr;
}

bv::Component* find_component_named(const bv::Engine& engine, std::string_view type_name) {
    // Inactive objects and those already marked for destruction are passed over, so a match on one
    // of them does not hide a later live one.
    for (const auto& o : engine.objects())
        if (o->active_in_hierarchy() && !o->destroy_requested())
            if (bv::Component* c = component_named(*o, type_name)) return c;
    return nullptr;
}

bool call_on_type(bv::Engine& engine, bv::GameObject* object, std::string_view type_name, bv::MessageId operation,
                  const bv::Arg& arg) {
    // A given object is searched alone, with no fallback to the scene when it lacks the type.
    bv::Component* c = object ? component_named(*object, type_name) : find_component_named(engine, type_name);
    return c && engine.call(*c, operation, arg);
}

std::optional<bv::Json> process_static(std::string_view name) {
    // Only used on button presses, so reading the whole table is cheap enough.
    const bv::Json all = bv::dump_process_statics();
    auto it = all.find(name);
    if (it == all.end()) return std::nullopt;
    return *it;
}

}  // namespace game
