// The persistent key-value store where all progress lives (ints, floats and strings).
// Reading a key stored with another type gives the default, with one log line per key; a
// whole-number float reads as that int and an int as that float. Writes are durable and
// atomic: once set_* has returned, the value survives the process being killed. A write of the
// value already stored saves nothing; writes inside a SettingsBatch are saved together at its end.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bv {

using SettingValue = std::variant<int, float, std::string>;

// Keys are any text without NUL characters; a write with such a key is refused with a log line.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    [[nodiscard]] virtual int get_int(std::string_view key, int fallback = 0) const = 0;
    [[nodiscard]] virtual float get_float(std::string_view key, float fallback = 0.0f) const = 0;
    [[nodiscard]] virtual std::string get_string(std::string_view key, std::string_view fallback = {}) const = 0;
    [[nodiscard]] virtual bool has_key(std::string_view key) const = 0;
    [[nodiscard]] virtual std::optional<SettingValue> get(std::string_view key) const = 0;

    virtual void set_int(std::string_view key, int value) = 0;
    virtual void set_float(std::string_view key, float value) = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;
    virtual void delete_key(std::string_view key) = 0;
    virtual void delete_all() = 0;
    // Moves what the write-ahead log holds into the main file (after a level's end writes), so
    // that damage to the log can no longer cost that progress. Nothing for other stores.
    // Inside a batch, it waits for the batch's end.
    virtual void checkpoint() {}

    // Writes between begin_batch() and end_batch() reach the file together, all or none, when
    // the outermost batch ends with `keep`; reads in between see them. Ending a batch without
    // `keep` forgets what was written since its begin. Use SettingsBatch rather than these.
    virtual void begin_batch() {}
    virtual void end_batch(bool keep) {}

    // Every key with its value, sorted by key (state dumps, tests).
    [[nodiscard]] virtual std::vector<std::pair<std::string, SettingValue>> all() const = 0;

    // Default for the service locator: an in-memory store.
    static std::unique_ptr<SettingsStore> make_default();
};

// Groups the writes of one event (a level's end, a purchase) into one save: they are written
// when the batch leaves its scope. An exception leaving the scope drops the batch's writes, so a
// half-done event (coins taken, item not given) never reaches the store or its readers. Batches
// nest; only the outermost one saves.
class SettingsBatch {
public:
    explicit SettingsBatch(SettingsStore& store);
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    SettingsStore& store_;
    int exceptions_;
};

// In-memory store for unit tests and as a last-resort fallback.
std::unique_ptr<SettingsStore> make_memory_settings();

// SQLite store in one file (WAL journal, synchronous writes). Throws std::runtime_error with
// the path and SQLite's reason when the file cannot be opened or created; a corrupt file is
// moved aside (".corrupt" suffix) and a fresh store is created with the rows that could still
// be read from it, with log lines. A write-ahead log holding writes that cannot be replayed
// (damaged or cut short) is copied aside (".wal-damaged") before SQLite drops that part; an
// empty (0-byte) file is logged and started afresh. A full disk is named as such.
// A write that fails later (disk full, file locked by another process) is logged, kept in
// memory so the running game still sees it, and saved again with the next write.
std::unique_ptr<SettingsStore> open_sqlite_settings(const std::filesystem::path& file);

struct SqliteSettingsOptions {
    // How long a write waits for another process holding the file's write lock.
    int busy_timeout_ms = 2000;
};
[[nodiscard]] std::unique_ptr<SettingsStore> open_sqlite_settings(const std::filesystem::path& file,
                                                                  const SqliteSettingsOptions& options);

// The user's data folder: $XDG_DATA_HOME/brenvale, else ~/.local/share/brenvale.
std::filesystem::path default_data_dir();
// The settings file inside a data folder.
std::filesystem::path settings_file(const std::filesystem::path& data_dir);

}  // namespace bv
