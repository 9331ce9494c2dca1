// Type tables: each component declares, in one describe() next to its class, every field of its
// data model and every operation it offers by name. The content loader sets fields through the
// table, dumps show all of them, and messages dispatch through the handler table.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"
#include "engine/core/statics.h"

namespace bv {

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const Json&, LoadContext&)> read;
    std::function<Json(const void* owner)> write;
};

class FieldTable {
public:
    void add(FieldInfo f) { fields_.push_back(std::move(f)); }
    [[nodiscard]] const FieldInfo* find(std::string_view name) const {
        for (const FieldInfo& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    [[nodiscard]] const std::vector<FieldInfo>& fields() const { return fields_; }

    // Sets every field named in `values`; an unknown name or a bad value throws ContentError
    // naming the field.
    void read_all(void* owner, const Json& values, LoadContext& ctx, std::string_view type_name) const;
    [[nodiscard]] Json write_all(const void* owner) const;

private:
    std::vector<FieldInfo> fields_;
};

// Field declarations of a plain struct (level records and the like) or of a component.
template <class T>
class Fields {
public:
    explicit Fields(FieldTable& table) : table_(table) {}

    template <class M>
    Fields& field(std::string name, M T::*member) {
        table_.add(FieldInfo{
            std::move(name),
            [member](void* owner, const Json& j, LoadContext& ctx) {
                Codec<M>::read(j, static_cast<T*>(owner)->*member, ctx);
            },
            [member](const void* owner) {
                return Codec<M>::write(static_cast<const T*>(owner)->*member);
            }});
        return *this;
    }

protected:
    FieldTable& table_;
};

// A message handler: the thunk calls the member function stored in `method` with the argument.
struct Handler {
    using Thunk = void (*)(const Handler&, Component&, const Arg&);
    Thunk thunk = nullptr;
    ArgKind param = ArgKind::none;
    bool takes_arg = false;
    alignas(std::max_align_t) unsigned char method[2 * sizeof(void*)]{};
};

// Logs a refused argument; false.
bool refuse_argument(const Handler& h, const Arg& arg, const Component& target, MessageId id);

// Checks an argument against a handler's parameter; logs and refuses a mismatch.
[[nodiscard]] inline bool handler_accepts(const Handler& h, const Arg& arg, const Component& target,
                                          MessageId id) {
    if (!h.takes_arg) return true;
    const ArgKind given = arg.kind();
    if (given == h.param || (h.param == ArgKind::float_ && given == ArgKind::int_)) return true;
    return refuse_argument(h, arg, target, id);
}

namespace detail {

template <class P>
struct ParamTraits;
template <>
struct ParamTraits<int> {
    static constexpr ArgKind kind = ArgKind::int_;
    static int get(const Arg& a) { return a.as_int(); }
};
template <>
struct ParamTraits<float> {
    static constexpr ArgKind kind = ArgKind::float_;
    static float get(const Arg& a) { return a.as_float(); }
};
template <>
struct ParamTraits<bool> {
    static constexpr ArgKind kind = ArgKind::bool_;
    static bool get(const Arg& a) { return a.as_bool(); }
};
template <>
struct ParamTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::string;
    static const std::string& get(const Arg& a) { return a.as_string(); }
};
template <>
struct ParamTraits<Vec3> {
    static constexpr ArgKind kind = ArgKind::vec3;
    static Vec3 get(const Arg& a) { return a.as_vec3(); }
};
template <>
struct ParamTraits<GameObject*> {
    static constexpr ArgKind kind = ArgKind::object;
    static GameObject* get(const Arg& a) { return a.as_object(); }
};

template <class R>
void finish_call(Component& c, R&& result) {
    if constexpr (std::is_same_v<std::decay_t<R>, Routine>) c.start_routine(std::move(result));
}

}  // namespace detail

class TypeInfo;
template <class T>
const TypeInfo& type_info_of();

template <class T>
class Describe : public Fields<T> {
public:
    Describe(TypeInfo& info, FieldTable& table) : Fields<T>(table), info_(info) {}

    // An operation reachable by name (messages, delayed calls, buttons, the harness).
    template <class R>
    Describe& message(std::string_view name, R (T::*method)()) {
        Handler h;
        store(h, method);
        h.thunk = [](const Handler& self, Component& c, const Arg&) {
            R (T::*m)();
            std::memcpy(&m, self.method, sizeof(m));
            if constexpr (std::is_void_v<R>)
                (static_cast<T&>(c).*m)();
            else
                detail::finish_call(c, (static_cast<T&>(c).*m)());
        };
        add_handler(name, h);
        return *this;
    }

    template <class R, class P>
    Describe& message(std::string_view name, R (T::*method)(P)) {
        using Plain = std::remove_cvref_t<P>;
        Handler h;
        store(h, method);
        h.takes_arg = true;
        h.param = detail::ParamTraits<Plain>::kind;
        h.thunk = [](const Handler& self, Component& c, const Arg& arg) {
            R (T::*m)(P);
            std::memcpy(&m, self.method, sizeof(m));
            if constexpr (std::is_void_v<R>)
                (static_cast<T&>(c).*m)(detail::ParamTraits<Plain>::get(arg));
            else
                detail::finish_call(c, (static_cast<T&>(c).*m)(detail::ParamTraits<Plain>::get(arg)));
        };
        add_handler(name, h);
        return *this;
    }

    // A process-wide static of this type, registered with its program-start value.
    template <class M>
    Describe& static_field(std::string_view name, M* variable);

    // Fields and operations of a base component type.
    template <class B>
    Describe& base();

private:
    template <class M>
    static void store(Handler& h, M method) {
        static_assert(sizeof(M) <= sizeof(h.method));
        std::memcpy(h.method, &method, sizeof(M));
    }
    void add_handler(std::string_view name, const Handler& h);

    TypeInfo& info_;
};

enum HookBits : std::uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
};

class TypeInfo {
public:
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const FieldTable& fields() const { return fields_; }
    [[nodiscard]] std::uint32_t hooks() const { return hooks_; }
    [[nodiscard]] const Handler* handler(MessageId id) const {
        std::uint32_t i = id.index();
        return i < handlers_.size() && handlers_[i].thunk ? &handlers_[i] : nullptr;
    }
    // Names of the operations offered by name, in declaration order.
    [[nodiscard]] const std::vector<std::string>& operation_names() const { return operations_; }
    [[nodiscard]] std::unique_ptr<Component> create() const { return factory_(); }
    [[nodiscard]] bool creatable() const { return factory_ != nullptr; }

private:
    template <class T>
    friend class Describe;
    template <class T>
    friend const TypeInfo& type_info_of();

    std::string name_;
    FieldTable fields_;
    std::vector<Handler> handlers_;
    std::vector<std::string> operations_;
    std::uint32_t hooks_ = 0;
    std::unique_ptr<Component> (*factory_)() = nullptr;

public:
    void set_handler(MessageId id, const Handler& h);
};

template <class T>
void Describe<T>::add_handler(std::string_view name, const Handler& h) {
    info_.set_handler(MessageId(name), h);
}

template <class T>
template <class M>
Describe<T>& Describe<T>::static_field(std::string_view name, M* variable) {
    register_static(info_.name() + "." + std::string(name), variable);
    return *this;
}

template <class T>
template <class B>
Describe<T>& Describe<T>::base() {
    const TypeInfo& b = type_info_of<B>();
    for (const FieldInfo& f : b.fields().fields()) {
        FieldInfo copy = f;
        auto read = f.read;
        auto write = f.write;
        copy.read = [read](void* owner, const Json& j, LoadContext& ctx) {
            read(static_cast<B*>(static_cast<T*>(owner)), j, ctx);
        };
        copy.write = [write](const void* owner) {
            return write(static_cast<const B*>(static_cast<const T*>(owner)));
        };
        this->table_.add(std::move(copy));
    }
    for (const std::string& op : b.operation_names()) {
        MessageId id(op);
        // Handlers cast through Component&, so a base handler works on the derived type.
        if (const Handler* h = b.handler(id)) info_.set_handler(id, *h);
    }
    return *this;
}

// The table of a component type, built on first use from T::describe.
template <class T>
const TypeInfo& type_info_of() {
    static const TypeInfo* info = [] {
        auto* t = new TypeInfo();
        t->name_ = T::static_type_name();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t->factory_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        using Plain = void (Component::*)();
        if constexpr (!std::is_same_v<decltype(&T::fixed_update), Plain>) t->hooks_ |= kHookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::update), Plain>) t->hooks_ |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::late_update), Plain>) t->hooks_ |= kHookLateUpdate;
        Describe<T> d(*t, t->fields_);
        T::describe(d);
        return t;
    }();
    return *info;
}

// Plain structs with `static void describe(Fields<S>&)` read and write as JSON objects.
template <class S>
concept DescribedStruct = requires(Fields<S>& f) { S::describe(f); };

template <class S>
const FieldTable& struct_fields() {
    static const FieldTable* table = [] {
        auto* t = new FieldTable();
        Fields<S> f(*t);
        S::describe(f);
        return t;
    }();
    return *table;
}

template <class S>
    requires DescribedStruct<S>
struct Codec<S> {
    static void read(const Json& j, S& v, LoadContext& ctx) {
        if (!j.is_object()) throw ContentError("expected an object, got " + json_type_name(j));
        struct_fields<S>().read_all(&v, j, ctx, "record");
    }
    static Json write(const S& v) { return struct_fields<S>().write_all(&v); }
};

// Component types by name, for content files.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    void add() {
        const TypeInfo& info = type_info_of<T>();
        by_name_[info.name()] = &info;
    }
    [[nodiscard]] const TypeInfo* find(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> names() const;

private:
    std::unordered_map<std::string, const TypeInfo*> by_name_;
};

// Each layer adds its component types (engine here, the game in its own library). The program
// registers them once at start, before anything runs, so each static records its start value.
void register_engine_types(TypeRegistry& registry);

}  // namespace bv

// Inside a component class: names the type and declares its table.
#define BV_COMPONENT(T)                                              \
public:                                                              \
    static const char* static_type_name() { return #T; }             \
    const ::bv::TypeInfo& type() const override;                     \
    static void describe(::bv::Describe<T>& d);                      \
                                                                     \
public:

// In the component's source file, next to describe().
#define BV_DEFINE_COMPONENT(T) \
    const ::bv::TypeInfo& T::type() const { return ::bv::type_info_of<T>(); }
