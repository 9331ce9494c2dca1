// Cost of one settings write and one read through the SQLite store, next to a bare prepared
// SQLite statement doing the same upsert/select on the same table with the same pragmas
// (WAL, synchronous=FULL). The files live in $BV_BENCH_DIR, else the system temp folder:
// a write costs about one fsync of that disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/services/settings_store.h"

namespace {

namespace fs = std::filesystem;

// Fifty short keys are cycled, so a run soon rewrites existing rows instead of growing the table:
// iteration 50 is back at key 0.
constexpr int kKeys = 50;

// Gives each benchmark an empty folder of its own. The process id keeps concurrent runs apart and
// the name keeps the benchmarks of one run apart, e.g. pid 4242 with "raw_read" ends in
// bv_bench_settings_4242_raw_read.
[[nodiscard]] fs::path bench_dir(const char* name) {
    const char* env = std::getenv("BV_BENCH_DIR");
    // An empty BV_BENCH_DIR counts as unset.
    fs::path dir = (env && *env) ? fs::path(env) : fs::temp_directory_path();
    dir /= "bv_bench_settings_" + std::to_string(::getpid()) + "_" + name;
    // A process id can come round again, so leftovers under the same name are cleared first; a
    // missing folder is no error here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Built before the timed loops, so string formatting stays out of the figures.
[[nodiscard]] std::array<std::string, kKeys> make_keys() {
    std::array<std::string, kKeys> keys;
    for (int i = 0; i < kKeys; ++i) keys[i] = "level_" + std::to_string(i) + "_best_score";
    return keys;
}

// The same table, pragmas and statements as the store, without any of its bookkeeping.
class RawSettings {
public:
    explicit RawSettings(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open");
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec(
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
            "NULL CHECK (type IN ('int', 'float', 'string')), value) WITHOUT ROWID");
        // One statement covers both cases: a new key is inserted, a known one has its type and
        // value replaced.
        upsert_ = prepare(
            "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO "
            "UPDATE SET type = excluded.type, value = excluded.value");
        select_ = prepare("SELECT type, value FROM settings WHERE key = ?1");
    }
    // The statements belong to the connection, so they are finalised before it is closed.
    ~RawSettings() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(select_);
        sqlite3_close_v2(db_);
    }
    // A copy would finalise the same statements and close the same connection twice.
    RawSettings(const RawSettings&) = delete;
    RawSettings& operator=(const RawSettings&) = delete;

    // SQLITE_STATIC makes SQLite keep the key's pointer without copying, so the key must outlive
    // the step; clearing the bindings afterwards drops that pointer.
    void set_int(const std::string& key, int value) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 3, value);
        // No transaction is open, so each step commits by itself and pays for its own sync.
        if (sqlite3_step(upsert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        // A statement that has been stepped must be reset before it can take new bindings.
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    // Returns 0 when the key is missing or its value is not stored as an integer.
    [[nodiscard]] int get_int(const std::string& key) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int out = 0;
        // Result columns count from 0, unlike parameters, so 1 is the value. It has to be read
        // before the reset, which ends the row.
        if (sqlite3_step(select_) == SQLITE_ROW && sqlite3_column_type(select_, 1) == SQLITE_INTEGER)
            out = sqlite3_column_int(select_, 1);
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
        return out;
    }

private:
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // The caller owns the returned statement. The persistent flag tells SQLite that it will be
    // kept and reused many times.
    [[nodiscard]] sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return s;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

void BM_StoreWrite(benchmark::State& state) {
    const fs::path dir = bench_dir("store_write");
    const std::array<std::string, kKeys> keys = make_keys();
    {
        // The inner scope closes the store before its folder is removed.
        std::unique_ptr<bv::SettingsStore> store = bv::open_sqlite_settings(dir / "settings.db");
        int n = 0;
        for (auto _ : state) {
            // The value is the running count, so a rewrite changes the row: key 0 gets 0, then 50,
            // then 100.
            store->set_int(keys[n % kKeys], n);
            ++n;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

void BM_RawWrite(benchmark::State& state) {
    const fs::path dir = bench_dir("raw_write");
    const std::array<std::string, kKeys> keys = make_keys();
    {
        RawSettings raw(dir / "settings.db");
        int n = 0;
        for (auto _ : state) {
            raw.set_int(keys[n % kKeys], n);
            ++n;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
    const fs::path dir = bench_dir("store_read");
    const std::array<std::string, kKeys> keys = make_keys();
    {
        std::unique_ptr<bv::SettingsStore> store = bv::open_sqlite_settings(dir / "settings.db");
        // Filled before timing starts, so the reads find a row for each key.
        for (int i = 0; i < kKeys; ++i) store->set_int(keys[i], i);
        int n = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(store->get_int(keys[n % kKeys]));
            ++n;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond);

void BM_RawRead(benchmark::State& state) {
    const fs::path dir = bench_dir("raw_read");
    const std::array<std::string, kKeys> keys = make_keys();
    {
        RawSettings raw(dir / "settings.db");
        // Same rows as in the store's read benchmark, to keep the two comparable.
        for (int i = 0; i < kKeys; ++i) raw.set_int(keys[i], i);
        int n = 0;
        for (auto _ : state) {
            // Keeps the compiler from dropping a read whose result is otherwise unused.
            benchmark::DoNotOptimize(raw.get_int(keys[n % kKeys]));
            ++n;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
