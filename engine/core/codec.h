// How a field's value reads from and writes to content JSON. Every field type that a component
// declares has a Codec; references to objects, components, templates and assets are strings
// with a prefix ("@/HUD/PausePanel", "@template:enemy_soldier", "@clip:shot").
#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace bv {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class GameObject;
class Component;

// A refused piece of content. `where` collects the field path as the error travels outwards.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

// What a loader offers codecs while it sets fields: references are resolved through it.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "@/A/B" (path in the file being loaded). Throws ContentError when nothing is there.
    virtual GameObject* resolve_object(std::string_view reference) = 0;
    // A component on the object named by the reference, accepted by `matches`.
    virtual Component* resolve_component(std::string_view reference, bool (*matches)(const Component*),
                                         std::string_view type_name) = 0;
    // An asset of a kind ("template", "clip", "anim", "texture", ...) by name.
    virtual std::shared_ptr<const void> resolve_asset(std::string_view kind, std::string_view name) = 0;
};

// Paths of live objects and components, for dumps and traces ("/HUD/PausePanel").
[[nodiscard]] std::string object_path(const GameObject* object);
[[nodiscard]] std::string component_path(const Component* component);

[[nodiscard]] std::string json_type_name(const Json& j);

// A short, printable piece of outside text for messages: at most `max` bytes of it, cut on a
// character boundary, with bytes that are not printable UTF-8 shown as '?' and "... (N bytes)"
// after a cut. Refusals quote the offending value through this, never in full.
[[nodiscard]] std::string excerpt(std::string_view text, std::size_t max = 48);
// The JSON text of a value through excerpt(); never throws, whatever the strings hold.
[[nodiscard]] std::string json_excerpt(const Json& j, std::size_t max = 48);

// Deepest nesting of arrays and objects in JSON text, counted without parsing it (brackets
// inside strings do not count); stops counting once `limit` is passed and returns limit + 1.
[[nodiscard]] std::size_t json_text_depth(std::string_view text, std::size_t limit);
// Deepest nesting of arrays and objects in a value (a scalar is 0), without recursion; stops
// once `limit` is passed and returns limit + 1.
[[nodiscard]] std::size_t json_value_depth(const Json& j, std::size_t limit);
// Parses outside JSON text: nesting deeper than `max_depth` is refused before parsing, and
// every failure of the parser (numbers beyond a double as well) is a ContentError naming
// `shown`.
[[nodiscard]] Json parse_json_text(std::string_view text, const std::string& shown, std::size_t max_depth);

template <class T, class Enable = void>
struct Codec;  // a field type without a codec does not compile

template <>
struct Codec<bool> {
    static void read(const Json& j, bool& v, LoadContext&) {
        if (!j.is_boolean()) throw ContentError("expected a bool, got " + json_type_name(j));
        v = j.get<bool>();
    }
    static Json write(const bool& v) { return v; }
};

namespace detail {
// A whole number that fits int; a larger one would otherwise be cut to its low bits.
[[nodiscard]] int read_int(const Json& j);
// A finite number that fits float (or double).
[[nodiscard]] double read_number(const Json& j, bool as_float);
}  // namespace detail

template <>
struct Codec<int> {
    static void read(const Json& j, int& v, LoadContext&) { v = detail::read_int(j); }
    static Json write(const int& v) { return v; }
};

template <>
struct Codec<float> {
    static void read(const Json& j, float& v, LoadContext&) { v = static_cast<float>(detail::read_number(j, true)); }
    static Json write(const float& v) { return v; }
};

template <>
struct Codec<double> {
    static void read(const Json& j, double& v, LoadContext&) { v = detail::read_number(j, false); }
    static Json write(const double& v) { return v; }
};

template <>
struct Codec<std::string> {
    static void read(const Json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) throw ContentError("expected a string, got " + json_type_name(j));
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void read(const Json& j, T& v, LoadContext&) { v = static_cast<T>(detail::read_int(j)); }
    static Json write(const T& v) { return static_cast<int>(v); }
};

namespace detail {
template <int N>
void read_floats(const Json& j, float* out, const char* what) {
    if (!j.is_array() || j.size() != N)
        throw ContentError(std::string("expected ") + what + " (an array of " + std::to_string(N) + " numbers), got " +
                           json_type_name(j));
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) throw ContentError(std::string("expected numbers in ") + what);
        try {
            out[i] = static_cast<float>(read_number(j[i], true));
        } catch (const ContentError& e) {
            throw ContentError(std::string(what) + " [" + std::to_string(i) + "]: " + e.what());
        }
    }
}
}  // namespace detail

template <>
struct Codec<Vec2> {
    static void read(const Json& j, Vec2& v, LoadContext&) { detail::read_floats<2>(j, &v.x, "a 2-vector"); }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
    static void read(const Json& j, Vec3& v, LoadContext&) { detail::read_floats<3>(j, &v.x, "a 3-vector"); }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

// Colours are [r, g, b, a] or [r, g, b] (alpha 1).
template <>
struct Codec<Vec4> {
    static void read(const Json& j, Vec4& v, LoadContext&) {
        if (j.is_array() && j.size() == 3) {
            detail::read_floats<3>(j, &v.x, "a colour");
            v.w = 1.0f;
            return;
        }
        detail::read_floats<4>(j, &v.x, "a colour or 4-vector");
    }
    static Json write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

// Rotations are written as Euler angles in degrees [x, y, z].
template <>
struct Codec<Quat> {
    static void read(const Json& j, Quat& v, LoadContext& ctx);
    static Json write(const Quat& v);
};

template <class T>
struct Codec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) throw ContentError("expected an array, got " + json_type_name(j));
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::read(j[i], out[i], ctx);
            } catch (const ContentError& e) {
                throw ContentError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(out);
    }
    static Json write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& e : v) out.push_back(Codec<T>::write(e));
        return out;
    }
};

template <>
struct Codec<Ref<GameObject>> {
    static void read(const Json& j, Ref<GameObject>& v, LoadContext& ctx);
    static Json write(const Ref<GameObject>& v);
};

// References to components: the path of the object; the field's type picks the component.
template <class C>
requires std::is_base_of_v<Component, C>
struct Codec<Ref<C>> {
    static void read(const Json& j, Ref<C>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) throw ContentError("expected a reference, got " + json_type_name(j));
        auto matches = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
        Component* c = ctx.resolve_component(j.get<std::string>(), matches, C::static_type_name());
        v = Ref<C>(dynamic_cast<C*>(c));
    }
    static Json write(const Ref<C>& v) {
        if (!v) return nullptr;
        return "@" + component_path(v.get());
    }
};

// An asset held by a field. A type A used as an asset declares `static constexpr const char*
// kAssetKind` ("clip", "texture", ...); content names it as "@kind:name".
template <class A>
struct Asset {
    std::shared_ptr<const A> ptr;
    std::string name;

    [[nodiscard]] const A* get() const { return ptr.get(); }
    const A* operator->() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
};

template <class A>
struct Codec<Asset<A>> {
    static void read(const Json& j, Asset<A>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        std::string prefix = std::string("@") + A::kAssetKind + ":";
        if (!j.is_string() || j.get<std::string>().rfind(prefix, 0) != 0)
            throw ContentError("expected a reference \"" + prefix + "NAME\", got " + json_excerpt(j));
        std::string name = j.get<std::string>().substr(prefix.size());
        v.ptr = std::static_pointer_cast<const A>(ctx.resolve_asset(A::kAssetKind, name));
        v.name = name;
    }
    static Json write(const Asset<A>& v) {
        if (!v.ptr) return nullptr;
        return std::string("@") + A::kAssetKind + ":" + v.name;
    }
};

}  // namespace bv
