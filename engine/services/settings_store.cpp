// Settings stores: an in-memory map and one SQLite file, plus where that file lives.
// The SQLite store commits every write on its own (WAL journal, synchronous=FULL), so a set_*
// that returned survives a kill or a power cut; a batch commits its writes as one. An unreadable
// file is moved aside, never overwritten; a write the file refuses stays in memory and is saved
// again with the next write.
#include "engine/services/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/codec.h"
#include "engine/core/log.h"

namespace bv {
namespace fs = std::filesystem;

namespace {

[[nodiscard]] bool valid_key(std::string_view key) { return key.find('\0') == std::string_view::npos; }

// Keys go into log lines, where a raw NUL would cut the line short; a long one is cut.
[[nodiscard]] std::string printable(std::string_view key) {
    std::string out = "\"";
    for (char c : key.substr(0, 64)) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    if (key.size() > 64) out += "... (" + std::to_string(key.size()) + " bytes)";
    out += '"';
    return out;
}

[[nodiscard]] std::string type_name(const SettingValue& v) {
    return std::holds_alternative<int>(v) ? "an int" : std::holds_alternative<float>(v) ? "a float" : "a string";
}

[[nodiscard]] std::string value_text(const SettingValue& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(*f));
        return text;
    }
    return "\"" + bv::excerpt(std::get<std::string>(v)) + "\"";
}

// Typed getters, key checks and the set_* overloads are the same for every store; a store
// only says how to look up, store and erase one value.
class SettingsBase : public SettingsStore {
public:
    [[nodiscard]] int get_int(std::string_view key, int fallback) const override {
        std::optional<SettingValue> v = get(key);
        if (!v) return fallback;
        if (const int* i = std::get_if<int>(&*v)) return *i;
        // A whole number saved as a float (an older version, an outside edit) is that number.
        if (const float* f = std::get_if<float>(&*v))
            if (std::isfinite(*f) && std::floor(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f)
                return static_cast<int>(*f);
        note_reset(key, *v, "an int", std::to_string(fallback));
        return fallback;
    }
    [[nodiscard]] float get_float(std::string_view key, float fallback) const override {
        std::optional<SettingValue> v = get(key);
        if (!v) return fallback;
        if (const float* f = std::get_if<float>(&*v)) return *f;
        if (const int* i = std::get_if<int>(&*v)) return static_cast<float>(*i);
        note_reset(key, *v, "a float", value_text(SettingValue(fallback)));
        return fallback;
    }
    [[nodiscard]] std::string get_string(std::string_view key, std::string_view fallback) const override {
        std::optional<SettingValue> v = get(key);
        if (!v) return std::string(fallback);
        if (std::string* s = std::get_if<std::string>(&*v)) return std::move(*s);
        note_reset(key, *v, "a string", value_text(SettingValue(std::string(fallback))));
        return std::string(fallback);
    }
    [[nodiscard]] bool has_key(std::string_view key) const override { return get(key).has_value(); }
    [[nodiscard]] std::optional<SettingValue> get(std::string_view key) const final {
        if (!valid_key(key)) return std::nullopt;
        if (in_batch()) {
            if (auto it = batch_.find(key); it != batch_.end()) return it->second;
            if (batch_clear_) return std::nullopt;
        }
        return lookup(key);
    }
    [[nodiscard]] std::vector<std::pair<std::string, SettingValue>> all() const final {
        std::vector<std::pair<std::string, SettingValue>> stored;
        if (!batch_clear_) stored = listing();
        if (batch_.empty()) return stored;
        std::map<std::string, SettingValue, std::less<>> merged(std::make_move_iterator(stored.begin()),
                                                                std::make_move_iterator(stored.end()));
        for (const auto& [key, change] : batch_) {
            if (change)
                merged.insert_or_assign(key, *change);
            else
                merged.erase(key);
        }
        return {merged.begin(), merged.end()};
    }

    void set_int(std::string_view key, int value) override { write(key, SettingValue(value)); }
    void set_float(std::string_view key, float value) override { write(key, SettingValue(value)); }
    void set_string(std::string_view key, std::string_view value) override {
        write(key, SettingValue(std::string(value)));
    }
    void delete_key(std::string_view key) override {
        if (!valid_key(key)) {
            log_error("settings: refused to delete key " + printable(key) + ": keys cannot contain NUL characters");
            return;
        }
        if (!get(key)) return;  // nothing to delete: nothing to save
        if (in_batch())
            batch_.insert_or_assign(std::string(key), std::nullopt);
        else
            erase(key);
    }
    void delete_all() override {
        if (in_batch()) {
            batch_.clear();
            batch_clear_ = true;
            return;
        }
        erase_all();
    }

    void checkpoint() final {
        if (in_batch())
            checkpoint_after_batch_ = true;
        else
            move_log_into_file();
    }

    void begin_batch() final { marks_.push_back(Mark{batch_, batch_clear_}); }

    void end_batch(bool keep) final {
        if (marks_.empty()) {
            log_error("settings: a batch ended that never began");
            return;
        }
        Mark mark = std::move(marks_.back());
        marks_.pop_back();
        if (!keep) {
            if (batch_ != mark.changes || batch_clear_ != mark.clear)
                log_warning("settings: dropped the changes of a batch that ended in an error");
            batch_ = std::move(mark.changes);
            batch_clear_ = mark.clear;
        }
        if (in_batch()) return;
        Changes changes = std::move(batch_);
        const bool clear = batch_clear_;
        batch_.clear();
        batch_clear_ = false;
        if (clear || !changes.empty()) save_together(clear, std::move(changes));
        if (checkpoint_after_batch_) {
            checkpoint_after_batch_ = false;
            move_log_into_file();
        }
    }

protected:
    // A value read as another type is replaced by the caller's default: said once per key, as
    // the caller may well save the default over it next.
    void note_reset(std::string_view key, const SettingValue& stored, const char* wanted,
                    const std::string& fallback) const {
        if (!reset_noted_.insert(std::string(key)).second) return;
        log_warning("settings: key " + printable(key) + " holds " + type_name(stored) + " (" + value_text(stored) +
                    ") where " + wanted + " is read; using " + fallback + " instead");
    }

    // Changes not yet in the store; no value erases the key.
    using Changes = std::map<std::string, std::optional<SettingValue>, std::less<>>;

    [[nodiscard]] virtual std::optional<SettingValue> lookup(std::string_view key) const = 0;
    [[nodiscard]] virtual std::vector<std::pair<std::string, SettingValue>> listing() const = 0;
    virtual void store(std::string_view key, SettingValue value) = 0;
    virtual void erase(std::string_view key) = 0;
    virtual void erase_all() = 0;
    // A finished batch: everything at once (after clearing all keys when `clear`).
    virtual void save_together(bool clear, Changes changes) = 0;
    virtual void move_log_into_file() {}

private:
    struct Mark {
        Changes changes;
        bool clear;
    };

    [[nodiscard]] bool in_batch() const { return !marks_.empty(); }

    // Floats by their bits: a NaN equals itself, and -0 differs from 0.
    [[nodiscard]] static bool same(const SettingValue& a, const SettingValue& b) {
        if (a.index() != b.index()) return false;
        if (const float* f = std::get_if<float>(&a)) {
            const float g = std::get<float>(b);
            return std::memcmp(f, &g, sizeof g) == 0;
        }
        return a == b;
    }

    void write(std::string_view key, SettingValue value) {
        if (!valid_key(key)) {
            log_error("settings: refused to write key " + printable(key) + ": keys cannot contain NUL characters");
            return;
        }
        if (std::optional<SettingValue> now = get(key); now && same(*now, value)) return;
        if (in_batch())
            batch_.insert_or_assign(std::string(key), std::move(value));
        else
            store(key, std::move(value));
    }

    mutable std::set<std::string, std::less<>> reset_noted_;
    Changes batch_;
    bool batch_clear_ = false;
    bool checkpoint_after_batch_ = false;
    // One per open batch: what the batch held when it began, for a batch that ends in an error.
    std::vector<Mark> marks_;
};

class MemorySettings final : public SettingsBase {
protected:
    [[nodiscard]] std::vector<std::pair<std::string, SettingValue>> listing() const override {
        return {values_.begin(), values_.end()};
    }
    [[nodiscard]] std::optional<SettingValue> lookup(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void store(std::string_view key, SettingValue value) override {
        values_.insert_or_assign(std::string(key), std::move(value));
    }
    void erase(std::string_view key) override {
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }
    void erase_all() override { values_.clear(); }
    void save_together(bool clear, Changes changes) override {
        if (clear) values_.clear();
        for (auto& [key, change] : changes) {
            if (change)
                values_.insert_or_assign(key, std::move(*change));
            else
                values_.erase(key);
        }
    }

private:
    // std::string ordering compares bytes as unsigned, the same order SQLite gives keys.
    std::map<std::string, SettingValue, std::less<>> values_;
};

// ---------------------------------------------------------------------------------------------
// SQLite

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a reused statement when the use ends: a SELECT left mid-step would pin an old snapshot
// of the log, so later reads would miss other writers and checkpoints could never finish.
class StatementUse {
public:
    explicit StatementUse(const Statement& s) : s_(s.get()) {}
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    [[nodiscard]] sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

[[nodiscard]] std::runtime_error open_error(const fs::path& file, std::string_view reason) {
    return std::runtime_error("settings: cannot open " + file.string() + ": " + std::string(reason));
}

[[nodiscard]] bool is_corruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Errors that will happen again however often the write is retried.
[[nodiscard]] bool is_permanent(int rc) {
    rc &= 0xff;
    return rc == SQLITE_TOOBIG || rc == SQLITE_RANGE || rc == SQLITE_CONSTRAINT || rc == SQLITE_MISMATCH;
}

[[nodiscard]] std::string sqlite_reason(sqlite3* db, int rc) {
    // SQLite reports a write that found no room as "disk I/O error" unless it was a short one.
    const int system_error = db ? sqlite3_system_errno(db) : 0;
    if ((rc & 0xff) == SQLITE_FULL ||
        ((rc & 0xff) == SQLITE_IOERR && (system_error == ENOSPC || system_error == EDQUOT)))
        return "the disk is full (code " + std::to_string(rc) + ")";
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Makes a new entry in a folder durable; SQLite syncs its log file but not the folder entries
// of the database file or of folders we created.
void sync_directory(const fs::path& dir) {
    const fs::path target = dir.empty() ? fs::path(".") : dir;
    int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

void create_parent_folders(const fs::path& file) {
    const fs::path parent = file.parent_path();
    if (parent.empty()) return;
    std::error_code ec;
    if (fs::is_directory(parent, ec)) return;
    std::vector<fs::path> missing;
    for (fs::path p = parent; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    fs::create_directories(parent, ec);
    if (ec) throw open_error(file, "cannot create folder " + parent.string() + ": " + ec.message());
    for (const fs::path& p : missing) sync_directory(p.parent_path());
}

[[nodiscard]] fs::path with_suffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

// "settings.db.corrupt", then "settings.db.2.corrupt", ...: an older corrupt file is kept too.
[[nodiscard]] fs::path unused_corrupt_name(const fs::path& file) {
    std::error_code ec;
    fs::path candidate = with_suffix(file, ".corrupt");
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
        if (n > 1000) throw open_error(file, "too many corrupt copies next to it");
        candidate = with_suffix(file, "." + std::to_string(n) + ".corrupt");
    }
    return candidate;
}

// Moves the unreadable file and its log aside so that a fresh store can start without the old
// log being replayed into it. Throws when it cannot: starting fresh would then lose the file.
[[nodiscard]] fs::path move_aside(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw open_error(file, "it is not a regular file and cannot be read as settings");
    const fs::path aside = unused_corrupt_name(file);
    fs::rename(file, aside, ec);
    if (ec)
        throw open_error(file,
                         "it is unreadable and could not be moved aside to " + aside.string() + ": " + ec.message());
    for (std::string_view side : {"-wal", "-journal"}) {
        const fs::path from = with_suffix(file, side);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, with_suffix(aside, side), ec);
        if (ec) throw open_error(file, "could not move " + from.string() + " aside: " + ec.message());
    }
    // The shared-memory file only indexes the log and is rebuilt from it.
    fs::remove(with_suffix(file, "-shm"), ec);
    sync_directory(file.parent_path());
    return aside;
}

// ---------------------------------------------------------------------------------------------
// The write-ahead log, read as SQLite lays it out: a 32-byte header (magic, version, page size,
// checkpoint count, two salts, checksum) and frames of a 24-byte header (page, database size
// on a commit frame, the salts, a running checksum) and one page. SQLite replays the frames up
// to the last commit frame whose checksum holds and forgets the rest when it next writes.

[[nodiscard]] std::uint32_t read_be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// SQLite's running checksum over 8-byte steps, in the byte order the magic names.
void wal_checksum(const unsigned char* data, std::size_t size, bool big_endian, std::uint32_t& s0, std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const unsigned char* p = data + i;
        std::uint32_t x0 =
            big_endian ? read_be32(p)
                       : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        std::uint32_t x1 =
            big_endian ? read_be32(p + 4)
                       : (std::uint32_t{p[7]} << 24) | (std::uint32_t{p[6]} << 16) | (std::uint32_t{p[5]} << 8) | p[4];
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
}

// What in a log SQLite would not replay although it was written whole: a frame of this log
// (its salts) that fails its checksum with more frames of this log after it (a flipped byte),
// or a damaged header. Empty when the log replays up to its end, or when only its last frame
// is broken or cut: that is what a write killed half-way leaves (the kernel may stop a write
// between pages), and that write was never acknowledged. Empty too for a file that is not a
// log at all (SQLite ignores those, and they hold nothing of ours).
[[nodiscard]] std::string unreplayable_wal_part(const std::string& wal) {
    constexpr std::uint32_t kMagic = 0x377f0682;
    constexpr std::uint32_t kVersion = 3007000;
    if (wal.size() < 32) return {};
    const auto* h = reinterpret_cast<const unsigned char*>(wal.data());
    const std::uint32_t magic = read_be32(h), version = read_be32(h + 4), page_size = read_be32(h + 8);
    const bool page_size_ok = page_size >= 512 && page_size <= 65536 && (page_size & (page_size - 1)) == 0;
    const bool big_endian = (magic & 1) != 0;
    std::uint32_t s0 = 0, s1 = 0;
    wal_checksum(h, 24, big_endian, s0, s1);
    const bool header_ok = (magic & ~1u) == kMagic && version == kVersion && page_size_ok && s0 == read_be32(h + 24) &&
                           s1 == read_be32(h + 28);
    if (!header_ok) {
        // A header with its version and page size intact but something else wrong was ours.
        const bool looks_ours = version == kVersion && page_size_ok;
        return looks_ours && wal.size() > 32 ? "its header is damaged" : std::string();
    }
    const std::uint32_t salt1 = read_be32(h + 16), salt2 = read_be32(h + 20);
    const std::size_t frame_size = 24 + std::size_t{page_size};
    std::size_t good_frames = 0, frames = 0, offset = 32;
    std::size_t lost = 0;  // frames of this log after a damaged one
    while (offset + 24 <= wal.size()) {
        const auto* f = h + offset;
        if (read_be32(f + 8) != salt1 || read_be32(f + 12) != salt2) break;  // older log's frames
        if (offset + frame_size > wal.size()) {
            ++frames;  // cut inside the last frame
            break;
        }
        wal_checksum(f, 8, big_endian, s0, s1);
        wal_checksum(f + 24, page_size, big_endian, s0, s1);
        ++frames;
        if (read_be32(f) == 0 || s0 != read_be32(f + 16) || s1 != read_be32(f + 20)) {
            // Later frames of this log cannot be checked any more: they are lost with it.
            for (std::size_t o = offset + frame_size; o + 24 <= wal.size(); o += frame_size) {
                const auto* g = h + o;
                if (read_be32(g + 8) != salt1 || read_be32(g + 12) != salt2) break;
                ++lost;
            }
            frames += lost;
            break;
        }
        if (read_be32(f + 4) != 0) good_frames = frames;  // a commit frame
        offset += frame_size;
    }
    if (lost == 0) return {};
    return std::to_string(frames - good_frames) + " of its " + std::to_string(frames) +
           " frames cannot be replayed (a frame fails its checksum)";
}

// "settings.db-wal.damaged", then "settings.db-wal.2.damaged", ...
[[nodiscard]] fs::path unused_wal_copy_name(const fs::path& wal) {
    std::error_code ec;
    fs::path candidate = wal;
    candidate += ".damaged";
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
        if (n > 1000) return {};
        candidate = wal;
        candidate += "." + std::to_string(n) + ".damaged";
    }
    return candidate;
}

// Keeps a copy of a log whose tail SQLite is about to drop; the store then opens as usual and
// replays what can be replayed.
void keep_unreplayable_wal(const fs::path& file) {
    const fs::path wal = with_suffix(file, "-wal");
    std::error_code ec;
    if (!fs::is_regular_file(wal, ec) || fs::file_size(wal, ec) == 0) return;
    std::ifstream in(wal, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string problem = unreplayable_wal_part(bytes);
    if (problem.empty()) return;
    const fs::path copy = unused_wal_copy_name(wal);
    bool kept = false;
    if (!copy.empty()) {
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        kept = static_cast<bool>(out);
        if (!kept) fs::remove(copy, ec);
    }
    if (kept) sync_directory(file.parent_path());
    log_error("settings: the write-ahead log " + wal.string() + " is incomplete: " + problem +
              (kept ? "; the last saves it held may be lost, a copy is kept at " + copy.string()
                    : "; a copy could not be kept"));
}

struct Connection {
    Db db;
    Statement select_one, upsert, remove_one, remove_all, select_all, begin, commit, rollback;
};

// The file opened as SQLite but is not a usable settings database.
struct Unusable {
    std::string reason;
};

// Runs a statement that returns one text row (pragmas). Returns SQLite's result code.
[[nodiscard]] int query_text(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(raw, 0);
        out.assign(text ? reinterpret_cast<const char*>(text) : "",
                   static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

[[nodiscard]] bool has_expected_columns(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &raw, nullptr) != SQLITE_OK) return false;
    Statement s(raw);
    std::set<std::string> columns;
    bool key_is_primary = false;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(raw, 1);
        std::string column = name ? reinterpret_cast<const char*>(name) : "";
        if (column == "key" && sqlite3_column_int(raw, 5) == 1) key_is_primary = true;
        columns.insert(std::move(column));
    }
    return key_is_primary && columns.count("type") == 1 && columns.count("value") == 1;
}

[[nodiscard]] Statement prepare(sqlite3* db, const fs::path& file, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    if (rc != SQLITE_OK) throw open_error(file, sqlite_reason(db, rc));
    return Statement(raw);
}

// Opens and checks the file. Throws for errors of the surroundings (folder, permissions, locks);
// returns Unusable when the file's content is the problem.
[[nodiscard]] std::variant<Connection, Unusable> try_open(const fs::path& file, const SqliteSettingsOptions& options) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) throw open_error(file, sqlite_reason(raw, rc));
    sqlite3_extended_result_codes(raw, 1);
    if (sqlite3_db_readonly(raw, "main") == 1)
        throw open_error(file, "the file is read-only, progress could not be saved");
    sqlite3_busy_timeout(raw, options.busy_timeout_ms);

    // Everything is checked before anything is written, so a file that is not ours leaves
    // here byte for byte as it came. The file is small: a full page check costs little and
    // finds damage that would otherwise surface as failed writes in the middle of a game.
    std::string check;
    rc = query_text(raw, "PRAGMA quick_check(1)", check);
    if (is_corruption(rc)) return Unusable{sqlite_reason(raw, rc)};
    if (rc != SQLITE_OK) throw open_error(file, sqlite_reason(raw, rc));
    if (check != "ok") return Unusable{"integrity check failed: " + check};
    std::string table;
    rc = query_text(raw, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'settings'", table);
    if (rc != SQLITE_OK) throw open_error(file, sqlite_reason(raw, rc));
    if (!table.empty() && !has_expected_columns(raw))
        return Unusable{"it holds a \"settings\" table of another layout"};

    std::string mode;
    rc = query_text(raw, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) throw open_error(file, sqlite_reason(raw, rc));
    if (mode != "wal")
        log_warning("settings: " + file.string() + " cannot use a write-ahead log (journal mode " + mode +
                    "); writes stay durable but are slower");
    rc = sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw open_error(file, sqlite_reason(raw, rc));
    rc = sqlite3_exec(raw,
                      "CREATE TABLE IF NOT EXISTS settings ("
                      " key TEXT PRIMARY KEY NOT NULL,"
                      " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
                      " value) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw open_error(file, sqlite_reason(raw, rc));

    Connection c;
    c.select_one = prepare(raw, file, "SELECT type, value FROM settings WHERE key = ?1");
    c.upsert = prepare(raw, file,
                       "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, "
                       "value = excluded.value");
    c.remove_one = prepare(raw, file, "DELETE FROM settings WHERE key = ?1");
    c.remove_all = prepare(raw, file, "DELETE FROM settings");
    c.select_all = prepare(raw, file, "SELECT key, type, value FROM settings ORDER BY key");
    c.begin = prepare(raw, file, "BEGIN IMMEDIATE");
    c.commit = prepare(raw, file, "COMMIT");
    c.rollback = prepare(raw, file, "ROLLBACK");
    c.db = std::move(db);
    return c;
}

// Copies the rows that can still be read from a file set aside into the fresh store: a file
// damaged at its end usually keeps most of its pages. Read without its log and without
// writing anything, so the copy set aside stays as it was found.
void salvage_rows(const fs::path& aside, Connection& fresh, const fs::path& file) {
    std::string uri = "file:";
    for (char c : aside.string()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || u < 0x21 || u > 0x7e) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            uri += hex;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) return;
    if (sqlite3_exec(fresh.db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    std::set<std::string> saved_keys;
    auto copy_rows = [&](const char* sql) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &select, nullptr) != SQLITE_OK) return;
        Statement guard(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            if (sqlite3_column_type(select, 0) != SQLITE_TEXT || sqlite3_column_type(select, 1) != SQLITE_TEXT)
                continue;
            StatementUse use(fresh.upsert);
            sqlite3_stmt* st = use.get();
            sqlite3_bind_value(st, 1, sqlite3_column_value(select, 0));
            sqlite3_bind_value(st, 2, sqlite3_column_value(select, 1));
            sqlite3_bind_value(st, 3, sqlite3_column_value(select, 2));
            // A row of an unknown type breaks the table's rule and is left behind.
            if (sqlite3_step(st) != SQLITE_DONE) continue;
            const unsigned char* k = sqlite3_column_text(select, 0);
            saved_keys.emplace(k ? reinterpret_cast<const char*>(k) : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        }
    };
    // A scan stops at the first damaged page; from both ends it gets the rows on either side.
    copy_rows("SELECT key, type, value FROM settings ORDER BY key ASC");
    copy_rows("SELECT key, type, value FROM settings ORDER BY key DESC");
    const std::size_t saved = saved_keys.size();
    if (sqlite3_exec(fresh.db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        (void)sqlite3_exec(fresh.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    if (saved > 0)
        log_warning("settings: recovered " + std::to_string(saved) + " readable settings from " + aside.string() +
                    " into " + file.string());
}

class SqliteSettings final : public SettingsBase {
public:
    SqliteSettings(fs::path file, Connection c) : file_(std::move(file)), c_(std::move(c)) {}

    ~SqliteSettings() override {
        if (!has_pending()) return;
        const std::size_t count = pending_.size() + (pending_clear_ ? 1 : 0);
        if (!flush())
            log_error("settings: " + std::to_string(count) + " changes could not be saved to " + file_.string() + " (" +
                      last_error_ + ") and are lost");
    }

protected:
    [[nodiscard]] std::vector<std::pair<std::string, SettingValue>> listing() const override {
        std::map<std::string, SettingValue, std::less<>> merged;
        if (!pending_clear_) {
            StatementUse use(c_.select_all);
            int rc;
            while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
                const unsigned char* k = sqlite3_column_text(use.get(), 0);
                std::string key(k ? reinterpret_cast<const char*>(k) : "",
                                static_cast<std::size_t>(sqlite3_column_bytes(use.get(), 0)));
                if (std::optional<SettingValue> v = decode(use.get(), 1, 2, key))
                    merged.emplace(std::move(key), std::move(*v));
            }
            if (rc != SQLITE_DONE)
                warn_once(kListingKey,
                          "settings: could not list " + file_.string() + ": " + sqlite_reason(c_.db.get(), rc));
        }
        for (const auto& [key, change] : pending_) {
            if (change)
                merged.insert_or_assign(key, *change);
            else
                merged.erase(key);
        }
        return {merged.begin(), merged.end()};
    }

    [[nodiscard]] std::optional<SettingValue> lookup(std::string_view key) const override {
        if (auto it = pending_.find(key); it != pending_.end()) return it->second;
        if (pending_clear_) return std::nullopt;
        StatementUse use(c_.select_one);
        sqlite3_bind_text(use.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int rc = sqlite3_step(use.get());
        if (rc == SQLITE_ROW) return decode(use.get(), 0, 1, key);
        if (rc != SQLITE_DONE)
            warn_once(key, "settings: could not read key " + printable(key) + " from " + file_.string() + ": " +
                               sqlite_reason(c_.db.get(), rc));
        return std::nullopt;
    }

    void store(std::string_view key, SettingValue value) override { change(key, Change(std::move(value))); }
    void erase(std::string_view key) override { change(key, std::nullopt); }

    // One transaction for the batch and whatever earlier failed writes still wait; when it
    // fails, all of it stays in memory and is tried again with the next write.
    void save_together(bool clear, Changes changes) override {
        if (clear) {
            pending_.clear();
            pending_clear_ = true;
        }
        for (auto& [key, change] : changes) pending_.insert_or_assign(key, std::move(change));
        (void)flush();
    }

    void move_log_into_file() override {
        if (has_pending() && !flush()) return;  // the failure is logged; the log keeps the rest
        int logged = 0, moved = 0;
        const int rc = sqlite3_wal_checkpoint_v2(c_.db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &moved);
        // Busy: another process reads; its own checkpoint or the next one here will do it.
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
            log_warning("settings: could not move the write-ahead log of " + file_.string() +
                        " into the file: " + sqlite_reason(c_.db.get(), rc));
    }

    void erase_all() override {
        if (!has_pending()) {
            if (run(c_.remove_all)) return;
            pending_clear_ = true;
            note_failure("clearing all keys");
            return;
        }
        pending_.clear();
        pending_clear_ = true;
        (void)flush();
    }

private:
    // A change that has not reached the file yet; no value erases the key.
    using Change = std::optional<SettingValue>;
    enum class Outcome { saved, retry, refused };

    [[nodiscard]] bool has_pending() const { return pending_clear_ || !pending_.empty(); }

    void change(std::string_view key, Change c) {
        if (!has_pending()) {
            Outcome o = apply(key, c);
            if (o == Outcome::saved) return;
            if (o == Outcome::refused) {
                log_refused(key);
                return;
            }
            pending_.insert_or_assign(std::string(key), std::move(c));
            note_failure("key " + printable(key));
            return;
        }
        // Earlier changes are still unsaved: save them together with this one, in order.
        pending_.insert_or_assign(std::string(key), std::move(c));
        (void)flush();
    }

    [[nodiscard]] Outcome apply(std::string_view key, const Change& c) {
        const Statement& s = c ? c_.upsert : c_.remove_one;
        StatementUse use(s);
        sqlite3_stmt* st = use.get();
        int rc = sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK && c) {
            if (const int* i = std::get_if<int>(&*c)) {
                rc = sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC);
                if (rc == SQLITE_OK) rc = sqlite3_bind_int(st, 3, *i);
            } else if (const float* f = std::get_if<float>(&*c)) {
                // SQLite turns NaN into NULL; decode() turns a NULL float back into NaN.
                rc = sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC);
                if (rc == SQLITE_OK) rc = sqlite3_bind_double(st, 3, static_cast<double>(*f));
            } else {
                const std::string& text = std::get<std::string>(*c);
                rc = sqlite3_bind_text(st, 2, "string", -1, SQLITE_STATIC);
                if (rc == SQLITE_OK)
                    rc = sqlite3_bind_text64(st, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) return Outcome::saved;
        }
        last_error_ = sqlite_reason(c_.db.get(), rc);
        return is_permanent(rc) ? Outcome::refused : Outcome::retry;
    }

    [[nodiscard]] bool run(const Statement& s) {
        StatementUse use(s);
        int rc = sqlite3_step(use.get());
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        last_error_ = sqlite_reason(c_.db.get(), rc);
        return false;
    }

    // Saves every pending change in one transaction, so the file never holds half of them.
    [[nodiscard]] bool flush() {
        if (!run(c_.begin)) {
            note_failure("delayed changes");
            return false;
        }
        bool ok = !pending_clear_ || run(c_.remove_all);
        std::vector<std::string> refused;
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
            Outcome o = apply(it->first, it->second);
            if (o == Outcome::refused) refused.push_back(it->first);
            ok = o != Outcome::retry;
        }
        if (ok) ok = run(c_.commit);
        if (!ok) {
            // Some errors (disk full) end the transaction by themselves; never leave one open,
            // or later writes would pile up uncommitted inside it.
            if (sqlite3_get_autocommit(c_.db.get()) == 0) (void)run(c_.rollback);
            note_failure("delayed changes");
            return false;
        }
        for (const std::string& key : refused) log_refused(key);
        const std::size_t count = pending_.size() + (pending_clear_ ? 1 : 0) - refused.size();
        pending_.clear();
        pending_clear_ = false;
        if (failing_) {
            failing_ = false;
            log_info("settings: saved " + std::to_string(count) + " delayed changes to " + file_.string());
        }
        return true;
    }

    // One line when saving starts failing, not one per write.
    void note_failure(const std::string& what) {
        if (failing_) return;
        failing_ = true;
        log_error("settings: could not save " + what + " to " + file_.string() + " (" + last_error_ +
                  "); keeping changes in memory and retrying with the next write");
    }

    void log_refused(std::string_view key) {
        log_error("settings: could not save key " + printable(key) + " to " + file_.string() + " (" + last_error_ +
                  "); the write was dropped");
    }

    // A row edited from outside can hold a value that does not fit its type: it reads as
    // missing, and the warning names the key once instead of every frame.
    [[nodiscard]] std::optional<SettingValue> decode(sqlite3_stmt* st, int type_col, int value_col,
                                                     std::string_view key) const {
        const unsigned char* t = sqlite3_column_text(st, type_col);
        const std::string_view type(t ? reinterpret_cast<const char*>(t) : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(st, type_col)));
        const int storage = sqlite3_column_type(st, value_col);
        if (type == "int" && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(st, value_col);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return SettingValue(static_cast<int>(v));
        } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            return SettingValue(static_cast<float>(sqlite3_column_double(st, value_col)));
        } else if (type == "float" && storage == SQLITE_NULL) {
            return SettingValue(std::numeric_limits<float>::quiet_NaN());
        } else if (type == "string" && storage == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(st, value_col);
            return SettingValue(std::string(text ? reinterpret_cast<const char*>(text) : "",
                                            static_cast<std::size_t>(sqlite3_column_bytes(st, value_col))));
        }
        warn_once(key, "settings: ignoring key " + printable(key) + " in " + file_.string() +
                           ": its stored value does not fit its type \"" + std::string(type) + "\"");
        return std::nullopt;
    }

    // Stands for the whole listing in warned_; no real key holds a NUL.
    static constexpr std::string_view kListingKey{"\0all", 4};

    void warn_once(std::string_view key, const std::string& text) const {
        if (warned_.insert(std::string(key)).second) log_warning(text);
    }

    fs::path file_;
    Connection c_;
    std::map<std::string, Change, std::less<>> pending_;
    bool pending_clear_ = false;
    bool failing_ = false;
    std::string last_error_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace

SettingsBatch::SettingsBatch(SettingsStore& store) : store_(store), exceptions_(std::uncaught_exceptions()) {
    store_.begin_batch();
}

SettingsBatch::~SettingsBatch() { store_.end_batch(std::uncaught_exceptions() <= exceptions_); }

std::unique_ptr<SettingsStore> make_memory_settings() { return std::make_unique<MemorySettings>(); }

std::unique_ptr<SettingsStore> SettingsStore::make_default() { return make_memory_settings(); }

std::unique_ptr<SettingsStore> open_sqlite_settings(const fs::path& file) {
    return open_sqlite_settings(file, SqliteSettingsOptions{});
}

// Makes a new store whole under a name of its own and links it into place, so that a process
// killed while creating it never leaves an empty file behind; an empty file is then always
// damage from outside. Another process that created the file first wins.
void create_store(const fs::path& file, const SqliteSettingsOptions& options) {
    fs::path fresh = file;
    fresh += ".new-" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove(fresh, ec);
    auto cleanup = [&] {
        for (std::string_view side : {"", "-wal", "-shm", "-journal"}) fs::remove(with_suffix(fresh, side), ec);
    };
    try {
        // Closing the only connection moves the log into the file and removes it.
        (void)std::get<Connection>(try_open(fresh, options));
    } catch (const std::runtime_error& e) {
        cleanup();
        std::string what = e.what();
        const std::string shown = fresh.string();
        if (auto at = what.find(shown); at != std::string::npos) what.replace(at, shown.size(), file.string());
        throw std::runtime_error(what);
    }
    if (::link(fresh.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        const int e = errno;
        cleanup();
        throw open_error(file, std::strerror(e));
    }
    cleanup();
    sync_directory(file.parent_path());
}

std::unique_ptr<SettingsStore> open_sqlite_settings(const fs::path& file, const SqliteSettingsOptions& options) {
    create_parent_folders(file);
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    if (!existed && !fs::exists(fs::symlink_status(file, ec))) create_store(file, options);
    if (existed && fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec &&
        !fs::exists(with_suffix(file, "-wal"), ec))
        log_warning("settings: " + file.string() + " is empty (0 bytes); starting with empty settings");
    if (existed) keep_unreplayable_wal(file);
    std::variant<Connection, Unusable> opened = try_open(file, options);
    if (Unusable* bad = std::get_if<Unusable>(&opened)) {
        const std::string reason = bad->reason;
        const fs::path aside = move_aside(file);
        log_error("settings: " + file.string() + " is corrupt or not a settings file (" + reason + "); moved it to " +
                  aside.string() + " and started with empty settings");
        opened = try_open(file, options);
        if (Unusable* again = std::get_if<Unusable>(&opened))
            throw open_error(file, "a fresh file is unusable too: " + again->reason);
        salvage_rows(aside, std::get<Connection>(opened), file);
    }
    return std::make_unique<SqliteSettings>(file, std::move(std::get<Connection>(opened)));
}

fs::path default_data_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and would move progress with the working folder.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "brenvale";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    if (home.empty()) {
        log_warning("settings: no home folder is known; keeping data in ./brenvale");
        return fs::path("brenvale");
    }
    return fs::path(home) / ".local" / "share" / "brenvale";
}

fs::path settings_file(const fs::path& data_dir) { return data_dir / "settings.db"; }

}  // namespace bv
