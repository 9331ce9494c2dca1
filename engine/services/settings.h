// What components use to read and write progress: the installed settings store, with every
// write recorded in the trace.
#pragma once

#include <string>
#include <string_view>

#include "engine/services/settings_store.h"

namespace bv {

class Engine;

class Settings {
public:
    explicit Settings(Engine& engine) : engine_(engine) {}

    [[nodiscard]] int get_int(std::string_view key, int fallback = 0) const;
    [[nodiscard]] float get_float(std::string_view key, float fallback = 0.0f) const;
    [[nodiscard]] std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    [[nodiscard]] bool has_key(std::string_view key) const;
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    void delete_key(std::string_view key);
    // After a batch of progress writes (a level's end): see SettingsStore::checkpoint.
    void checkpoint();

    // Writes until the returned batch leaves its scope are saved together (see SettingsBatch):
    //   const bv::SettingsBatch batch = settings.batch();
    [[nodiscard]] SettingsBatch batch() const { return SettingsBatch(store()); }

    [[nodiscard]] SettingsStore& store() const;

private:
    Engine& engine_;
};

}  // namespace bv
