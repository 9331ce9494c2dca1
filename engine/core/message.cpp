#include "engine/core/message.h"

#include "engine/core/game_object.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace bv {
namespace {

struct NameTable {
    std::mutex mutex;
    std::unordered_map<std::string, std::uint32_t> ids;
    std::deque<std::string> names{""};  // index 0: no name; deque keeps references stable
};

NameTable& table() {
    static NameTable t;
    return t;
}

}  // namespace

MessageId::MessageId(std::string_view name) {
    NameTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) {
        index_ = it->second;
        return;
    }
    index_ = static_cast<std::uint32_t>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), index_);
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
