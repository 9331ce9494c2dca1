#include "engine/core/message.h"

#include "engine/core/game_object.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace bv {
namespace {

// Looks names up by their text without making a string of it.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct NameTable {
    std::mutex mutex;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> ids;
    std::deque<std::string> names{""};  // index 0: no name; deque keeps references stable
};

NameTable& table() {
    static NameTable t;
    return t;
}

}  // namespace

namespace {

// A name written as a literal comes back with the same text at the same address every time:
// a small cache per thread, keyed by that address, finds it without hashing the text. The
// text is still compared, so a reused buffer holding another name is looked up afresh.
struct Cached {
    const char* data = nullptr;
    std::size_t size = 0;
    const std::string* text = nullptr;
    std::uint32_t index = 0;
};
constexpr std::size_t kSlots = 256;
thread_local Cached cache[kSlots];

// Names are short: a loop compares them faster than a call to the library's memcmp.
bool same_text(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

[[gnu::noinline]] std::uint32_t intern(std::string_view name, Cached& slot) {
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    std::uint32_t index;
    if (auto it = t.ids.find(name); it != t.ids.end()) {
        index = it->second;
    } else {
        index = static_cast<std::uint32_t>(t.names.size());
        t.names.emplace_back(name);
        t.ids.emplace(std::string(name), index);
    }
    slot = {name.data(), name.size(), &t.names[index], index};
    return index;
}

}  // namespace

MessageId::MessageId(std::string_view name) {
    Cached& slot = cache[(reinterpret_cast<std::uintptr_t>(name.data()) >> 2) % kSlots];
    if (slot.data == name.data() && slot.size == name.size() && slot.text &&
        same_text(slot.text->data(), name.data(), name.size())) [[likely]] {
        index_ = slot.index;
        return;
    }
    index_ = intern(name, slot);
}

const std::string& MessageId::name() const {
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    return t.names[index_];
}

std::uint32_t MessageId::count() {
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    return static_cast<std::uint32_t>(t.names.size());
}

Arg::Arg(GameObject* v) : value_(Ref<GameObject>(v)) {}

const char* Arg::kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::none: return "none";
        case ArgKind::int_: return "int";
        case ArgKind::float_: return "float";
        case ArgKind::bool_: return "bool";
        case ArgKind::string: return "string";
        case ArgKind::vec3: return "vec3";
        case ArgKind::object: return "object";
    }
    return "?";
}

}  // namespace bv
