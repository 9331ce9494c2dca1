#include "engine/core/statics.h"

#include <map>

namespace bv {
namespace {

std::map<std::string, StaticEntry>& entries() {
    static std::map<std::string, StaticEntry> e;
    return e;
}

}  // namespace

void add_static(StaticEntry entry) {
    // A second registration of the same name (a type described twice) keeps the first start value.
    entries().emplace(entry.name, std::move(entry));
}

void reset_process_statics() {
    for (auto& [name, e] : entries()) e.reset();
}

Json dump_process_statics() {
    Json out = Json::object();
    for (auto& [name, e] : entries()) out[name] = e.write();
    return out;
}

}  // namespace bv
