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
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/component.h"
#include "engine/core/component_pool.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"
#include "engine/core/statics.h"

namespace bv {

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const Json&, LoadContext&)> read;
    std::function<Json(const void* owner)> write;
    // Sets the field from a message argument; false when the kinds do not match. Empty for field
    // types no argument can carry.
    std::function<bool(void* owner, const Arg&)> assign;
};

namespace detail {
// Which field types a message argument can set, and how.
template <class M>
bool assign_from_arg(M& field, const Arg& a) {
    if constexpr (std::is_same_v<M, int>) {
        if (a.kind() != ArgKind::int_) return false;
        field = a.as_int();
    } else if constexpr (std::is_same_v<M, float>) {
        if (a.kind() != ArgKind::float_ && a.kind() != ArgKind::int_) return false;
        field = a.as_float();
    } else if constexpr (std::is_same_v<M, bool>) {
        if (a.kind() != ArgKind::bool_) return false;
        field = a.as_bool();
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (a.kind() != ArgKind::string) return false;
        field = a.as_string();
    } else if constexpr (std::is_same_v<M, Vec3>) {
        if (a.kind() != ArgKind::vec3) return false;
        field = a.as_vec3();
    } else if constexpr (std::is_same_v<M, Ref<GameObject>>) {
        if (a.kind() != ArgKind::object && !a.is_none()) return false;
        field = Ref<GameObject>(a.is_none() ? nullptr : a.as_object());
    } else {
        return false;
    }
    return true;
}
template <class M>
inline constexpr bool kArgAssignable =
    std::is_same_v<M, int> || std::is_same_v<M, float> || std::is_same_v<M, bool> || std::is_same_v<M, std::string> ||
    std::is_same_v<M, Vec3> || std::is_same_v<M, Ref<GameObject>>;
}  // namespace detail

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
        FieldInfo f{std::move(name),
                    [member](void* owner, const Json& j, LoadContext& ctx) {
                        Codec<M>::read(j, static_cast<T*>(owner)->*member, ctx);
                    },
                    [member](const void* owner) { return Codec<M>::write(static_cast<const T*>(owner)->*member); },
                    {}};
        if constexpr (detail::kArgAssignable<M>)
            f.assign = [member](void* owner, const Arg& a) {
                return detail::assign_from_arg(static_cast<T*>(owner)->*member, a);
            };
        table_.add(std::move(f));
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
[[nodiscard]] inline bool handler_accepts(const Handler& h, const Arg& arg, const Component& target, MessageId id) {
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

// What a member function pointer offers: its class, result, and its one parameter if any.
template <class M>
struct MemberTraits;
template <class C, class R>
struct MemberTraits<R (C::*)()> {
    using Class = C;
    using Result = R;
    static constexpr int kArity = 0;
    static constexpr bool kTakesAnyArg = false;
};
template <class C, class R, class P>
struct MemberTraits<R (C::*)(P)> {
    using Class = C;
    using Result = R;
    using Param = std::remove_cvref_t<P>;
    static constexpr int kArity = 1;
    static constexpr bool kTakesAnyArg = std::is_same_v<std::remove_cvref_t<P>, Arg>;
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
    // The message path has nowhere to put a result: an operation returns nothing, or a routine
    // that the engine then runs on the component.
    template <class R>
    static constexpr bool kDeliverable = std::is_void_v<R> || std::is_same_v<std::decay_t<R>, Routine>;

public:
    Describe(TypeInfo& info, FieldTable& table) : Fields<T>(table), info_(info) {}

    // An operation reachable by name (messages, delayed calls, buttons, the harness).
    template <class R>
    Describe& message(std::string_view name, R (T::*method)()) {
        static_assert(kDeliverable<R>, "an operation reached by name returns void or a Routine");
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
        static_assert(kDeliverable<R>, "an operation reached by name returns void or a Routine");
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

    // An operation that takes whatever argument arrives, none included (overloaded operations:
    // one name, several argument forms).
    template <class R>
    Describe& message(std::string_view name, R (T::*method)(const Arg&)) {
        static_assert(kDeliverable<R>, "an operation reached by name returns void or a Routine");
        Handler h;
        store(h, method);
        h.thunk = [](const Handler& self, Component& c, const Arg& arg) {
            R (T::*m)(const Arg&);
            std::memcpy(&m, self.method, sizeof(m));
            if constexpr (std::is_void_v<R>)
                (static_cast<T&>(c).*m)(arg);
            else
                detail::finish_call(c, (static_cast<T&>(c).*m)(arg));
        };
        add_handler(name, h);
        return *this;
    }

    // The same, with the operation named as a template argument: d.message<&T::add>("add").
    // The handler then calls it directly (one call from the send, the member inlined into it)
    // instead of through a stored member pointer. Takes the forms above: no argument, one, or
    // whatever arrives (const Arg&); a member of a base class of T is taken too.
    template <auto Method>
    Describe& message(std::string_view name) {
        using Traits = detail::MemberTraits<decltype(Method)>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>, "an operation of this type or of a base");
        static_assert(kDeliverable<typename Traits::Result>, "an operation reached by name returns void or a Routine");
        Handler h;
        h.thunk = &direct_thunk<Method>;
        if constexpr (Traits::kArity == 1 && !Traits::kTakesAnyArg) {
            h.takes_arg = true;
            h.param = detail::ParamTraits<typename Traits::Param>::kind;
        }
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

    template <auto Method>
    static void direct_thunk(const Handler&, Component& c, const Arg& arg) {
        using Traits = detail::MemberTraits<decltype(Method)>;
        T& self = static_cast<T&>(c);
        if constexpr (Traits::kArity == 0) {
            if constexpr (std::is_void_v<typename Traits::Result>)
                (self.*Method)();
            else
                detail::finish_call(c, (self.*Method)());
        } else if constexpr (Traits::kTakesAnyArg) {
            if constexpr (std::is_void_v<typename Traits::Result>)
                (self.*Method)(arg);
            else
                detail::finish_call(c, (self.*Method)(arg));
        } else {
            using Get = detail::ParamTraits<typename Traits::Param>;
            if constexpr (std::is_void_v<typename Traits::Result>)
                (self.*Method)(Get::get(arg));
            else
                detail::finish_call(c, (self.*Method)(Get::get(arg)));
        }
    }

    TypeInfo& info_;
};

enum HookBits : std::uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
};

template <class T>
struct HookCaller {
    // Hook 0 fixed_update, 1 update, 2 late_update; called by name so the call is not virtual.
    template <int K>
    static void call(T& t) {
        if constexpr (K == 0)
            t.T::fixed_update();
        else if constexpr (K == 1)
            t.T::update();
        else
            t.T::late_update();
    }
    template <int K>
    static void run(const std::vector<HookEntry>& list, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (!list[i].runnable()) continue;
            call<K>(static_cast<T&>(*list[i].component()));
        }
    }
    template <int K>
    static std::size_t run_packed(char* first, std::size_t count, std::size_t stride, const int& blocked) {
        for (std::size_t i = 0; i < count; ++i) {
            if (blocked != 0) [[unlikely]]
                return i;
            call<K>(static_cast<T&>(*reinterpret_cast<Component*>(first + i * stride)));
        }
        return count;
    }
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
    // The type's own loop over one per-frame hook (0 fixed_update, 1 update, 2 late_update); null
    // when the type has no such hook or no instances of its own (abstract).
    [[nodiscard]] HookRange hook_range(int hook) const { return hook_ranges_[hook]; }
    // The same over components lying one after another in the type's pool, `pool_stride()` apart.
    [[nodiscard]] PackedHookRange packed_hook_range(int hook) const { return packed_ranges_[hook]; }
    [[nodiscard]] std::size_t pool_stride() const { return pool_stride_; }
    // The C++ class behind the table: components of exactly this class run in the type's loops.
    [[nodiscard]] const std::type_info* cpp_type() const { return cpp_type_; }
    // The type's number among all tables made in the process (from 1), which components keep
    // instead of a pointer.
    [[nodiscard]] std::uint16_t index() const { return index_; }
    [[nodiscard]] static const TypeInfo& at(std::uint16_t index) { return *by_index_[index]; }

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
    HookRange hook_ranges_[3] = {nullptr, nullptr, nullptr};
    PackedHookRange packed_ranges_[3] = {nullptr, nullptr, nullptr};
    std::size_t pool_stride_ = 0;
    const std::type_info* cpp_type_ = nullptr;
    std::uint16_t index_ = 0;

    static constexpr std::size_t kMaxTypes = 4096;
    static inline const TypeInfo* by_index_[kMaxTypes]{};
    // Numbers a new table.
    static std::uint16_t number(const TypeInfo* info);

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
        copy.write = [write](const void* owner) { return write(static_cast<const B*>(static_cast<const T*>(owner))); };
        if (f.assign) {
            auto assign = f.assign;
            copy.assign = [assign](void* owner, const Arg& a) {
                return assign(static_cast<B*>(static_cast<T*>(owner)), a);
            };
        }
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
        t->cpp_type_ = &typeid(T);
        t->index_ = TypeInfo::number(t);
        if constexpr (!std::is_abstract_v<T>) {
            if (t->hooks_ & kHookFixedUpdate) t->hook_ranges_[0] = &HookCaller<T>::template run<0>;
            if (t->hooks_ & kHookUpdate) t->hook_ranges_[1] = &HookCaller<T>::template run<1>;
            if (t->hooks_ & kHookLateUpdate) t->hook_ranges_[2] = &HookCaller<T>::template run<2>;
            if (t->hooks_ & kHookFixedUpdate) t->packed_ranges_[0] = &HookCaller<T>::template run_packed<0>;
            if (t->hooks_ & kHookUpdate) t->packed_ranges_[1] = &HookCaller<T>::template run_packed<1>;
            if (t->hooks_ & kHookLateUpdate) t->packed_ranges_[2] = &HookCaller<T>::template run_packed<2>;
            if (t->hooks_) t->pool_stride_ = component_pool<T>().slot_size();
        }
        Describe<T> d(*t, t->fields_);
        T::describe(d);
        return t;
    }();
    return *info;
}

inline const TypeInfo& Component::type_info() const { return type_index_ ? TypeInfo::at(type_index_) : type(); }

// Plain structs with `static void describe(Fields<S>&)` read and write as JSON objects.
template <class S>
concept DescribedStruct = requires(Fields<S>& f) {
    S::describe(f);
};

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

// Sets a declared field of a live component by name, as code that only knows a component through
// its table does (a copy of a template whose types belong elsewhere). False, leaving the field as
// it was, when the type has no such field or the argument's kind does not fit it.
bool set_field(Component& component, std::string_view field, const Arg& value);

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
// Its objects live in the type's own pool (component_pool.h).
#define BV_COMPONENT(T)                                                                                             \
public:                                                                                                             \
    static const char* static_type_name() { return #T; }                                                            \
    const ::bv::TypeInfo& type() const override;                                                                    \
    static void describe(::bv::Describe<T>& d);                                                                     \
    static void* operator new(std::size_t size) { return ::bv::component_pool<T>().allocate(size); }                \
    static void operator delete(void* p, std::size_t size) noexcept { ::bv::component_pool<T>().release(p, size); } \
    template <class>                                                                                                \
    friend struct ::bv::HookCaller;                                                                                 \
                                                                                                                    \
public:

// In the component's source file, next to describe().
#define BV_DEFINE_COMPONENT(T) \
    const ::bv::TypeInfo& T::type() const { return ::bv::type_info_of<T>(); }
