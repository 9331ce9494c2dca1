#include "engine/core/codec.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace bv {

std::string json_type_name(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an int (" + j.dump() + ")";
        case Json::value_t::number_float: return "a number (" + j.dump() + ")";
        case Json::value_t::string: return "a string (" + j.dump() + ")";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

std::string object_path(const GameObject* object) { return object ? object->path() : std::string(); }

std::string component_path(const Component* component) {
    return component ? component->game_object().path() : std::string();
}

void Codec<Quat>::read(const Json& j, Quat& v, LoadContext&) {
    Vec3 e;
    detail::read_floats<3>(j, &e.x, "Euler angles");
    v = euler(e);
}

Json Codec<Quat>::write(const Quat& v) {
    Vec3 e = to_euler(v);
    return Json::array({e.x, e.y, e.z});
}

void Codec<Ref<GameObject>>::read(const Json& j, Ref<GameObject>& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) throw ContentError("expected an object reference \"@/path\", got " + json_type_name(j));
    v = Ref<GameObject>(ctx.resolve_object(j.get<std::string>()));
}

Json Codec<Ref<GameObject>>::write(const Ref<GameObject>& v) {
    if (!v) return nullptr;
    return "@" + v->path();
}

}  // namespace bv
