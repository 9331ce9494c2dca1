/*
 * Forwards reads and writes to the installed store, which is looked up again on each call, so a
 * store replaced in the services takes effect at once. A write goes to the store first and is then
 * traced, with null as the value of a deleted key.
 */
#include "engine/services/settings.h"

#include "engine/core/engine.h"

namespace bv {

SettingsStore& Settings::store() const { return engine_.services().get<SettingsStore>(); }

int Settings::get_int(std::string_view key, int fallback) const { return store().get_int(key, fallback); }
float Settings::get_float(std::string_view key, float fallback) const { return store().get_float(key, fallback); }
std::string Settings::get_string(std::string_view key, std::string_view fallback) const {
    return store().get_string(key, fallback);
}
bool Settings::has_key(std::string_view key) const { return store().has_key(key); }

void Settings::set_int(std::string_view key, int value) {
    store().set_int(key, value);
    // The trace records the call, not its effect: a line is written even when the store skips a
    // value it already holds.
    engine_.trace().emit("setting", {{"key", key}, {"value", value}});
}

void Settings::set_float(std::string_view key, float value) {
    store().set_float(key, value);
    engine_.trace().emit("setting", {{"key", key}, {"value", value}});
}

void Settings::set_string(std::string_view key, std::string_view value) {
    store().set_string(key, value);
    engine_.trace().emit("setting", {{"key", key}, {"value", value}});
}

void Settings::delete_key(std::string_view key) {
    store().delete_key(key);
    engine_.trace().emit("setting", {{"key", key}, {"value", nullptr}});
}

void Settings::checkpoint() { store().checkpoint(); }

}  // namespace bv
