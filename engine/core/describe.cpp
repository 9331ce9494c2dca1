/*
 * Runs the type tables: content JSON and message arguments reach a component's fields through the
 * accessors stored per field, and messages reach its operations through handlers stored by message
 * index. A table gets its number while it is being built, before describe() fills in its fields
 * and handlers. The registry then finds finished tables by the name that content uses.
 */
#include "engine/core/describe.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace bv {

void FieldTable::read_all(void* owner, const Json& values, LoadContext& ctx, std::string_view type_name) const {
    if (!values.is_object())
        throw ContentError("fields of " + std::string(type_name) + " must be an object, got " + json_type_name(values));
    // Json keeps its keys sorted, so fields are set in key order, not declaration order. A throw
    // leaves the fields before it already set.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const FieldInfo* f = find(it.key());
        if (!f)
            throw ContentError("field '" + excerpt(it.key()) + "': " + std::string(type_name) + " has no such field");
        try {
            f->read(owner, it.value(), ctx);
        } catch (const ContentError& e) {
            // Each level adds its own prefix, so a bad third element reads "field 'points': [2]:
            // expected ...".
            throw ContentError("field '" + excerpt(it.key()) + "': " + e.what());
        }
    }
}

Json FieldTable::write_all(const void* owner) const {
    Json out = Json::object();
    for (const FieldInfo& f : fields_) out[f.name] = f.write(owner);
    return out;
}

std::uint16_t TypeInfo::number(const TypeInfo* info) {
    // Tables are made under their function's static guard, possibly on several threads at once.
    static std::mutex mutex;
    static std::size_t count = 0;
    std::lock_guard lock(mutex);
    // Numbers run from 1 to 4095; 0 stays unused because Component::type_info() takes it as "not
    // numbered yet" and falls back to type().
    if (count + 1 >= kMaxTypes) throw std::length_error("too many component types");
    by_index_[++count] = info;
    return static_cast<std::uint16_t>(count);
}

void TypeInfo::set_handler(MessageId id, const Handler& h) {
    if (handlers_.size() <= id.index()) handlers_.resize(id.index() + 1);
    // Replacing a handler, as a derived type does after base(), must not list the name twice.
    if (!handlers_[id.index()].thunk) operations_.push_back(id.name());
    handlers_[id.index()] = h;
}

bool refuse_argument(const Handler& h, const Arg& arg, const Component& target, MessageId id) {
    const ArgKind given = arg.kind();
    log_error("'" + id.name() + "' on " + target.type().name() + " at " + target.game_object().path() + " takes " +
              Arg::kind_name(h.param) + ", got " + Arg::kind_name(given) + "; not called");
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : by_name_) out.push_back(name);
    // The map's order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace bv

namespace bv {

bool set_field(Component& component, std::string_view field, const Arg& value) {
    const FieldInfo* f = component.type().fields().find(field);
    if (!f || !f->assign) return false;
    // Tables take the component's address as the owner, as the content loader does.
    return f->assign(&component, value);
}

}  // namespace bv
