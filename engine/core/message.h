// Named messages: interned names and the one typed argument a message may carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/ref.h"
#include "engine/core/types.h"

namespace bv {

class GameObject;

// An interned message name. Interning happens once per name; dispatch then indexes tables.
class MessageId {
public:
    MessageId() = default;
    explicit MessageId(std::string_view name);
    MessageId(const char* name) : MessageId(std::string_view(name)) {}
    MessageId(const std::string& name) : MessageId(std::string_view(name)) {}

    [[nodiscard]] std::uint32_t index() const { return index_; }
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] bool valid() const { return index_ != 0; }
    bool operator==(const MessageId&) const = default;

    // Number of interned names so far (table sizes).
    [[nodiscard]] static std::uint32_t count();

private:
    std::uint32_t index_ = 0;
};

enum class ArgKind : std::uint8_t { none, int_, float_, bool_, string, vec3, object };

// The argument of a message: none, int, float, bool, string, 3-vector or object.
class Arg {
public:
    Arg() = default;
    Arg(int v) : value_(v) {}
    Arg(float v) : value_(v) {}
    Arg(double v) : value_(static_cast<float>(v)) {}
    Arg(bool v) : value_(v) {}
    Arg(std::string v) : value_(std::move(v)) {}
    Arg(const char* v) : value_(std::string(v)) {}
    Arg(std::string_view v) : value_(std::string(v)) {}
    Arg(Vec3 v) : value_(v) {}
    Arg(GameObject* v);
    Arg(Ref<GameObject> v) : value_(std::move(v)) {}

    [[nodiscard]] ArgKind kind() const { return static_cast<ArgKind>(value_.index()); }
    [[nodiscard]] bool is_none() const { return kind() == ArgKind::none; }
    [[nodiscard]] int as_int() const { return std::get<int>(value_); }
    // An int is accepted where a float is expected.
    [[nodiscard]] float as_float() const {
        return kind() == ArgKind::int_ ? static_cast<float>(std::get<int>(value_)) : std::get<float>(value_);
    }
    [[nodiscard]] bool as_bool() const { return std::get<bool>(value_); }
    [[nodiscard]] const std::string& as_string() const { return std::get<std::string>(value_); }
    [[nodiscard]] Vec3 as_vec3() const { return std::get<Vec3>(value_); }
    [[nodiscard]] GameObject* as_object() const { return std::get<Ref<GameObject>>(value_).get(); }

    [[nodiscard]] static const char* kind_name(ArgKind kind);

private:
    std::variant<std::monostate, int, float, bool, std::string, Vec3, Ref<GameObject>> value_;
};

}  // namespace bv
