// The settings stores. Both stores pass one behaviour suite (the SQLite one also across reopening);
// the SQLite store is further checked with damaged files, open errors, writes blocked by another
// process, and a real writer process killed at random moments.
#include "engine/services/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/core/log.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;
using bv::LogCapture;
using bv::SettingValue;
using namespace std::string_literals;

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    // mkdtemp replaces the six X characters in place with a unique suffix and creates the folder,
    // so it needs a writable buffer and the final path is taken from it afterwards.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bv_settings_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // The error_code form is used because a destructor must not throw when something cannot be
    // removed.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other owner still uses
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Reads the file as raw bytes. A missing file gives an empty string, so comparing it with
// non-empty contents fails as it should.
[[nodiscard]] std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is flushed and closed on return, so the file can be opened straight afterwards.
void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A second connection to the same file, standing for another process or an outside editor.
class RawDb {
public:
    // sqlite3_open creates a missing file, which is how the test with a foreign layout builds its
    // database.
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open failed");
    }
    // Closing also rolls back a transaction that was left open and so gives up its lock.
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // The message is copied before it is freed, because SQLite allocated it and the exception
    // needs it later.
    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string text = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(sql + ": " + text);
        }
    }
    // Returns the first column of the first row as text. An SQL error, no row and NULL all give
    // the empty string, so callers compare with a value that is not empty.
    [[nodiscard]] std::string text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
            sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Finalizing ends the read, so this connection does not keep an old view of the file. A
        // statement that failed to prepare is null, which SQLite accepts here.
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// One behaviour suite for both stores. reopen() is where the SQLite store must prove the value
// reached the file; the memory store keeps its one instance.

struct MemoryStore {
    // Tells the fixture to skip reopening, since a new memory store would start empty.
    static constexpr bool persistent = false;
    [[nodiscard]] static std::unique_ptr<bv::SettingsStore> open(const fs::path&) { return bv::make_memory_settings(); }
};

struct SqliteStore {
    static constexpr bool persistent = true;
    // The path depends on the folder alone, so opening again reaches the same file.
    [[nodiscard]] static std::unique_ptr<bv::SettingsStore> open(const fs::path& dir) {
        return bv::open_sqlite_settings(bv::settings_file(dir));
    }
};

template <class Store>
class SettingsStore : public testing::Test {
protected:
    // The old store is closed before the new one opens. Assigning directly would open the second
    // while the first was still alive, and would not test what closing leaves in the file.
    void reopen() {
        if (!Store::persistent) return;
        store_.reset();
        store_ = Store::open(dir_.path());
    }
    // Checks now and, for the file store, again after reopening.
    template <class Check>
    void expect_before_and_after_reopen(Check check) {
        {
            // The check runs twice on a persistent store, so it must only read and must not depend
            // on having run before.
            SCOPED_TRACE("before reopen");
            check(*store_);
        }
        reopen();
        SCOPED_TRACE("after reopen");
        check(*store_);
    }

    // The order of these two members matters: the store's initialiser uses the folder, and in
    // destruction the store closes before its folder is removed.
    TempDir dir_;
    std::unique_ptr<bv::SettingsStore> store_ = Store::open(dir_.path());
};

// Gives the typed tests readable names instead of the numbers 0 and 1.
struct StoreNames {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryStore> ? "Memory" : "Sqlite";
    }
};

using Stores = testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(SettingsStore, Stores, StoreNames);

TYPED_TEST(SettingsStore, MissingKeyGivesTheFallback) {
    // Members are reached through this-> because the fixture is a template base class, whose names
    // are not found otherwise.
    bv::SettingsStore& s = *this->store_;
    EXPECT_EQ(s.get_int("missing"), 0);
    EXPECT_EQ(s.get_int("missing", -7), -7);
    EXPECT_EQ(s.get_float("missing"), 0.0f);
    EXPECT_EQ(s.get_float("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.get_string("missing"), "");
    EXPECT_EQ(s.get_string("missing", "none"), "none");
    EXPECT_FALSE(s.has_key("missing"));
    EXPECT_FALSE(s.get("missing").has_value());
    // Reading with a fallback must not write that fallback into the store.
    EXPECT_TRUE(s.all().empty());
}

TYPED_TEST(SettingsStore, ReadingWithAnotherTypeGivesTheFallback) {
    bv::SettingsStore& s = *this->store_;
    s.set_int("an_int", 12);
    s.set_float("a_whole_float", 3.0f);
    s.set_string("a_number_string", "12");
    this->expect_before_and_after_reopen([](bv::SettingsStore& st) {
        // Numbers read across int and float when nothing is lost: 3.0 is the int 3.
        EXPECT_EQ(st.get_int("an_int", -1), 12);
        // An int is also readable as a float, but neither kind of number is turned into a string.
        EXPECT_EQ(st.get_float("an_int", -1.0f), 12.0f);
        EXPECT_EQ(st.get_string("an_int", "fb"), "fb");

        EXPECT_EQ(st.get_float("a_whole_float", -1.0f), 3.0f);
        EXPECT_EQ(st.get_int("a_whole_float", -1), 3);
        EXPECT_EQ(st.get_string("a_whole_float", "fb"), "fb");

        EXPECT_EQ(st.get_string("a_number_string", "fb"), "12");
        // Text is not parsed, so "12" does not count as the number 12.
        EXPECT_EQ(st.get_int("a_number_string", -1), -1);
        EXPECT_EQ(st.get_float("a_number_string", -1.0f), -1.0f);

        EXPECT_EQ(st.get("an_int"), std::optional<SettingValue>(12));
        // The plain get keeps the stored type: 3.0 stays a float here although get_int accepts it.
        EXPECT_EQ(st.get("a_whole_float"), std::optional<SettingValue>(3.0f));
        EXPECT_EQ(st.get("a_number_string"), std::optional<SettingValue>("12"s));
        EXPECT_TRUE(st.has_key("an_int"));
    });
}

// Every value replaced by a caller's default is said once per key, with what was stored.
TYPED_TEST(SettingsStore, ValueReadAsAnotherTypeIsLoggedOnce) {
    bv::SettingsStore& s = *this->store_;
    // Three ways a float fails to be an int: 2.5 has a fraction, 1e20 is far above the largest int
    // of 2147483647, and NaN is no number at all.
    s.set_float("half", 2.5f);
    s.set_float("huge", 1e20f);
    s.set_float("nan", std::numeric_limits<float>::quiet_NaN());
    s.set_string("text", "seven");
    s.set_int("count", 4);
    struct Case {
        const char* key;
        const char* logged;
    };
    const Case cases[] = {{"half", "holds a float (2.5) where an int is read; using -1"},
                          {"huge", "holds a float (1e+20) where an int is read"},
                          {"nan", "holds a float (nan) where an int is read"},
                          {"text", "holds a string (\"seven\") where an int is read"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new capture for each key, so the count below belongs to that key alone.
        LogCapture log;
        EXPECT_EQ(s.get_int(c.key, -1), -1);
        // The second read gives the same fallback but adds no line.
        EXPECT_EQ(s.get_int(c.key, -1), -1);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, bv::LogLevel::warning);
        EXPECT_TRUE(log.contains(std::string("key \"") + c.key + "\" " + c.logged)) << log.lines()[0].text;
    }
    LogCapture log;
    EXPECT_EQ(s.get_string("count", "none"), "none");
    EXPECT_TRUE(log.contains("key \"count\" holds an int (4) where a string is read; using \"none\" instead"));
    // The failed string read left the stored int as it was.
    EXPECT_EQ(s.get_int("count"), 4);
    EXPECT_EQ(s.get_int("missing", 7), 7);
    EXPECT_EQ(log.lines().size(), 1u) << "a missing key or a matching type says nothing";
}

TYPED_TEST(SettingsStore, IntsAndFloatsRoundTripExactly) {
    const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
    // The hard cases: 0.1 has no exact decimal form, 1.0e-45 rounds to the smallest positive
    // float, and negative zero, the infinities and NaN are easily lost in conversion. SQLite, for
    // one, turns a bound NaN into NULL.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       1.0e-45f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    bv::SettingsStore& s = *this->store_;
    for (std::size_t i = 0; i < ints.size(); ++i) s.set_int("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) s.set_float("f" + std::to_string(i), floats[i]);
    this->expect_before_and_after_reopen([&](bv::SettingsStore& st) {
        // The fallback 42 is not among the stored values, so a lost key cannot pass for a correct
        // one.
        for (std::size_t i = 0; i < ints.size(); ++i)
            EXPECT_EQ(st.get_int("i" + std::to_string(i), 42), ints[i]) << "int " << i;
        for (std::size_t i = 0; i < floats.size(); ++i) {
            const float got = st.get_float("f" + std::to_string(i), 42.0f);
            // NaN is unequal even to itself, so it needs a check of its own.
            if (std::isnan(floats[i])) {
                EXPECT_TRUE(std::isnan(got)) << "float " << i << " gave " << got;
            } else {
                EXPECT_EQ(got, floats[i]) << "float " << i;
                // Negative zero equals zero in a comparison; only the sign bit tells them apart.
                EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << "float " << i;
            }
        }
    });
}

TYPED_TEST(SettingsStore, KeysAndValuesAreOnlyData) {
    struct Case {
        std::string key;
        std::string value;
    };
    // Quotes, SQL fragments, wildcards, other scripts, an empty key, a NUL inside a value and
    // invalid UTF-8 must all come back byte for byte. The s suffix matters for the NUL case, since
    // a plain literal would be cut to "before".
    const std::vector<Case> cases = {
        {"it's", "don't \"quote\" me"},
        {"'; DROP TABLE settings; --", "x'); DELETE FROM settings; --"},
        {"k' OR '1'='1", "' OR 1=1 --"},
        {"%_*?", "100%_done"},
        {"سجل_النقاط", "مرحبا"},
        {"emoji 🎯", "🎯🔫 ✓"},
        {"", "empty key"},
        {"with\nnewline\tand tab", ""},
        {"nul_in_value", "before\0after"s},
        {"bad_utf8", "\xff\xfe\x80"},
        {"long", std::string(100000, 'x')},
    };
    bv::SettingsStore& s = *this->store_;
    // A bystander row: if any of the keys or values ran as SQL, this row would be likely to
    // disappear.
    s.set_int("victim", 1);
    for (const Case& c : cases) s.set_string(c.key, c.value);
    // No such key exists, so this must remove nothing; pasted into a WHERE clause, its condition
    // would be true for every row.
    s.delete_key("x' OR '1'='1");
    this->expect_before_and_after_reopen([&](bv::SettingsStore& st) {
        EXPECT_EQ(st.get_int("victim"), 1);
        for (const Case& c : cases) EXPECT_EQ(st.get_string(c.key, "missing"), c.value) << "key " << c.key;
        // A key that would match everything if it reached the SQL as text matches nothing.
        EXPECT_FALSE(st.has_key("x' OR '1'='1"));
        // One more than the cases, for the "victim" row.
        EXPECT_EQ(st.all().size(), cases.size() + 1);
    });
    this->store_->delete_key("'; DROP TABLE settings; --");
    this->reopen();
    EXPECT_FALSE(this->store_->has_key("'; DROP TABLE settings; --"));
    // One case was deleted and "victim" remains, so the count is back to the number of cases.
    EXPECT_EQ(this->store_->all().size(), cases.size());
}

TYPED_TEST(SettingsStore, OverwriteReplacesValueAndType) {
    bv::SettingsStore& s = *this->store_;
    s.set_int("k", 1);
    s.set_int("k", 2);
    EXPECT_EQ(s.get_int("k"), 2);
    // The new value brings its own type; the key must not stay an int.
    s.set_string("k", "now text");
    s.set_float("other", 1.5f);
    s.set_float("other", 2.5f);
    this->expect_before_and_after_reopen([](bv::SettingsStore& st) {
        // The int is gone for good, so reading one gives the fallback and not the old 2.
        EXPECT_EQ(st.get_int("k", -1), -1);
        EXPECT_EQ(st.get_string("k"), "now text");
        EXPECT_EQ(st.get_float("other"), 2.5f);
        // Five writes to two keys leave two entries, as overwriting adds none.
        EXPECT_EQ(st.all().size(), 2u);
    });
}

TYPED_TEST(SettingsStore, DeleteKeyRemovesOnlyThatKey) {
    bv::SettingsStore& s = *this->store_;
    s.set_int("a", 1);
    s.set_string("b", "two");
    s.set_float("c", 3.0f);
    s.delete_key("a");
    // Deleting a key that does not exist is allowed and changes nothing.
    s.delete_key("never_written");
    this->expect_before_and_after_reopen([](bv::SettingsStore& st) {
        EXPECT_FALSE(st.has_key("a"));
        EXPECT_EQ(st.get_int("a", -1), -1);
        EXPECT_EQ(st.get_string("b"), "two");
        EXPECT_EQ(st.get_float("c"), 3.0f);
    });
    // A deleted key can be written again and must then survive reopening like a new one.
    this->store_->set_int("a", 5);
    this->reopen();
    EXPECT_EQ(this->store_->get_int("a"), 5);
}

TYPED_TEST(SettingsStore, DeleteAllRemovesEveryKey) {
    bv::SettingsStore& s = *this->store_;
    for (int i = 0; i < 20; ++i) s.set_int("k" + std::to_string(i), i);
    s.set_string("name", "x");
    s.delete_all();
    this->expect_before_and_after_reopen([](bv::SettingsStore& st) {
        EXPECT_TRUE(st.all().empty());
        EXPECT_FALSE(st.has_key("k3"));
        EXPECT_FALSE(st.has_key("name"));
    });
    // The store stays usable after clearing, and only the new key appears.
    this->store_->set_int("after", 1);
    this->reopen();
    EXPECT_EQ(this->store_->all(), (std::vector<std::pair<std::string, SettingValue>>{{"after", 1}}));
}

TYPED_TEST(SettingsStore, AllListsEveryKeySortedByBytes) {
    bv::SettingsStore& s = *this->store_;
    // Written out of order on purpose. The two writes after this loop change the values of "b" and
    // "z" without adding entries.
    for (const char* key : {"b", "ä", "10", "a", "B", "", "9", "z", "ab"}) s.set_int(key, 0);
    s.set_float("b", 0.5f);
    s.set_string("z", "zed");
    this->expect_before_and_after_reopen([](bv::SettingsStore& st) {
        // Byte order puts the empty key first, then digits, capitals and small letters. "10" comes
        // before "9" because '1' is less than '9', and "ä" comes last because its UTF-8 form
        // starts with a byte above all ASCII.
        const std::vector<std::pair<std::string, SettingValue>> expected = {
            {"", 0}, {"10", 0}, {"9", 0}, {"B", 0}, {"a", 0}, {"ab", 0}, {"b", 0.5f}, {"z", "zed"s}, {"ä", 0},
        };
        EXPECT_EQ(st.all(), expected);
    });
}

TYPED_TEST(SettingsStore, KeyWithNulIsRefusedWithALogLine) {
    // The s suffix keeps the text after the NUL; without it the key would simply be "coins".
    const std::string bad = "coins\0evil"s;
    LogCapture log;
    this->store_->set_int(bad, 5);
    this->store_->set_string(bad, "x");
    this->store_->delete_key(bad);
    // Both writes and the delete each log once. The reads further down come after this count.
    EXPECT_EQ(log.count("NUL"), 3);
    EXPECT_TRUE(log.contains("\"coins\\0evil\""));
    EXPECT_FALSE(this->store_->has_key(bad));
    // Had the key been cut at its NUL, the value would have landed under "coins".
    EXPECT_FALSE(this->store_->has_key("coins"));
    EXPECT_EQ(this->store_->get_int(bad, -1), -1);
    EXPECT_TRUE(this->store_->all().empty());
}

// A batch's writes are read back at once, inside it, and are all in the store after it.
TYPED_TEST(SettingsStore, BatchIsSeenInsideAndSavedAtItsEnd) {
    bv::SettingsStore& s = *this->store_;
    s.set_int("coins", 10);
    s.set_int("gone", 1);
    s.set_string("stars", "000");
    {
        const bv::SettingsBatch level_end(s);
        // The right side reads the batch's own view, so 10 becomes 15 before anything is
        // committed.
        s.set_int("coins", s.get_int("coins") + 5);
        s.set_int("unlocked", 2);
        s.delete_key("gone");
        {
            const bv::SettingsBatch inner(s);  // nested: saved with the outer one
            s.set_string("stars", "040");
        }
        EXPECT_EQ(s.get_int("coins"), 15);
        EXPECT_FALSE(s.has_key("gone"));
        EXPECT_EQ(s.get_string("stars"), "040");
        // The listing, too, must merge the batch with the saved rows: the changed coins, the new
        // key, and no "gone".
        const std::vector<std::pair<std::string, SettingValue>> inside = {
            {"coins", 15}, {"stars", "040"s}, {"unlocked", 2}};
        EXPECT_EQ(s.all(), inside);
    }
    this->expect_before_and_after_reopen([](bv::SettingsStore& st) {
        const std::vector<std::pair<std::string, SettingValue>> expected = {
            {"coins", 15}, {"stars", "040"s}, {"unlocked", 2}};
        EXPECT_EQ(st.all(), expected);
    });
    // A cleared store inside a batch lists only what the batch wrote after clearing.
    {
        // The same as *this->store_, written out as a call.
        const bv::SettingsBatch reset(this->store_.operator*());
        this->store_->delete_all();
        this->store_->set_int("fresh", 1);
        // Clearing takes effect within the batch at once, so "coins" already reads as missing.
        EXPECT_FALSE(this->store_->has_key("coins"));
        EXPECT_EQ(this->store_->all(), (std::vector<std::pair<std::string, SettingValue>>{{"fresh", 1}}));
    }
    this->reopen();
    EXPECT_EQ(this->store_->all(), (std::vector<std::pair<std::string, SettingValue>>{{"fresh", 1}}));
}

// An error half-way through a purchase must not leave the coins taken and the goods not given:
// a batch left by an exception saves none of its writes; an outer batch keeps its own.
TYPED_TEST(SettingsStore, BatchLeftByAnExceptionSavesNothing) {
    bv::SettingsStore& s = *this->store_;
    s.set_int("coins", 100);
    s.set_int("medic", 1);
    LogCapture log;
    try {
        // The exception destroys this object while unwinding, and that is how the batch learns
        // that it must drop its changes.
        const bv::SettingsBatch purchase(s);
        s.set_int("coins", 40);
        throw std::runtime_error("the store's item is gone");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(log.contains("dropped the changes of a batch that ended in an error"));
    // The memory view goes back together with the batch: 100 again, not the 40 written inside.
    EXPECT_EQ(s.get_int("coins"), 100);
    {
        // This outer batch ends normally, so it is saved although a batch inside it failed.
        const bv::SettingsBatch outer(s);
        s.set_int("medic", 2);
        try {
            const bv::SettingsBatch inner(s);
            s.set_int("coins", 0);
            // Dropping the inner batch must undo this delete and bring back the outer batch's 2,
            // not the 1 that was saved earlier.
            s.delete_key("medic");
            throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(s.get_int("medic"), 2) << "the outer batch's write stays";
        EXPECT_EQ(s.get_int("coins"), 100);
    }
    this->expect_before_and_after_reopen([](bv::SettingsStore& st) {
        EXPECT_EQ(st.get_int("coins"), 100);
        EXPECT_EQ(st.get_int("medic"), 2);
    });
}

// ---------------------------------------------------------------------------------------------
// The SQLite file itself.

TEST(SettingsStoreSqlite, CreatesMissingFoldersAndUsesWriteAheadLog) {
    TempDir dir;
    // Neither folder exists yet, so opening has to create both.
    const fs::path file = dir.path() / "a" / "b" / "settings.db";
    {
        std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
        s->set_int("x", 1);
        // Checked while the store is open, because SQLite removes the log when the last connection
        // closes cleanly.
        EXPECT_TRUE(fs::exists(file.string() + "-wal"));
    }
    RawDb raw(file);
    // The journal mode is recorded in the database file itself, so a separate connection sees what
    // the store chose.
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("SELECT type FROM settings WHERE key = 'x'"), "int");
}

TEST(SettingsStoreSqlite, OpenErrorsThrowWithPathAndReason) {
    TempDir dir;
    write_bytes(dir.path() / "plain_file", "x");
    fs::create_directories(dir.path() / "a_folder");
    struct Case {
        const char* name;
        fs::path file;
        // Part of the system's or SQLite's message, so the reason reaches the caller and not only
        // the path.
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"parent is a file", dir.path() / "plain_file" / "settings.db", "Not a directory"},
        {"path is a folder", dir.path() / "a_folder", "unable to open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        try {
            (void)bv::open_sqlite_settings(c.file);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // A location that cannot be opened is not a damaged file; treating it as one would move
        // the user's data or folder away.
        EXPECT_FALSE(log.contains("corrupt"));
    }
    // Nothing that failed to open was taken for a damaged file and moved.
    EXPECT_TRUE(fs::is_directory(dir.path() / "a_folder"));
    EXPECT_FALSE(fs::exists(dir.path() / "a_folder.corrupt"));
}

TEST(SettingsStoreSqlite, UnwritableLocationThrows) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through missing permissions";
    TempDir dir;
    const fs::path locked = dir.path() / "locked";
    fs::create_directories(locked);
    // Without write permission no file can be created inside; the execute bit still allows paths
    // below the folder to be looked up.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path read_only = bv::settings_file(dir.path());
    // The temporary store closes at the end of this statement, so the value is in the file before
    // it is made read-only.
    bv::open_sqlite_settings(read_only)->set_int("coins", 5);
    fs::permissions(read_only, fs::perms::owner_read);
    struct Case {
        const char* name;
        fs::path file;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"new file in a read-only folder", locked / "settings.db", "unable to open"},
        {"read-only file", read_only, "read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)bv::open_sqlite_settings(c.file);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    fs::permissions(locked, fs::perms::owner_all);
    // The file must be writable again for the open below, which shows that the refused attempt
    // left its contents alone.
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(bv::open_sqlite_settings(read_only)->get_int("coins"), 5);
}

// Builds a real store file with enough rows to span several pages, closed and checkpointed.
[[nodiscard]] std::string healthy_file_bytes(const fs::path& scratch_dir) {
    const fs::path file = scratch_dir / "healthy.db";
    {
        // The inner scope closes the store, which moves the write-ahead log into the main file.
        // Reading earlier would miss rows.
        std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
        // Each value follows from its key, so a recovered row can be checked without a list:
        // key_27 holds a hundred times 'b', since 27 % 26 is 1.
        for (int i = 0; i < 300; ++i) s->set_string("key_" + std::to_string(i), std::string(100, char('a' + i % 26)));
    }
    return read_bytes(file);
}

TEST(SettingsStoreSqlite, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    TempDir scratch;
    const std::string healthy = healthy_file_bytes(scratch.path());
    // More than eight pages of 4096 bytes, so the damage done below falls inside the file with
    // healthy pages after it.
    ASSERT_GT(healthy.size(), 8u * 4096u);
    std::string random_bytes(5000, '\0');
    // The fixed seed gives the same bytes in every run.
    std::mt19937 rng(7);
    for (char& c : random_bytes) c = static_cast<char>(rng());
    std::string overwritten = healthy;
    // Bytes 4096 to 12287 are the second and third page. The first page with the file header stays
    // whole, so the damage is not visible at the very start.
    for (std::size_t i = 4096; i < 3u * 4096u; ++i) overwritten[i] = '\xAB';

    std::string foreign;
    {
        const fs::path f = scratch.path() / "foreign.db";
        RawDb raw(f);
        // A sound SQLite file whose table has the right name but other columns. The store cannot
        // use it, so it is set aside like a damaged one.
        raw.exec("CREATE TABLE settings (name TEXT, amount INTEGER)");
        raw.exec("INSERT INTO settings VALUES ('volume', 3)");
    }
    foreign = read_bytes(scratch.path() / "foreign.db");

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"text file", "this is not a database\n"},
        {"random bytes", random_bytes},
        {"truncated", healthy.substr(0, healthy.size() / 2)},
        {"overwritten pages", overwritten},
        {"header only", healthy.substr(0, 100)},
        {"other layout", foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = bv::settings_file(dir.path());
        // The bytes are planted before the store opens, as if found from an earlier run.
        write_bytes(file, c.bytes);
        {
            // The store is declared after the capture and so closes first. Leaving this scope also
            // finishes the new file before it is opened again below.
            LogCapture log;
            std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
            ASSERT_GE(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].level, bv::LogLevel::error);
            EXPECT_TRUE(log.contains(file.string() + " is corrupt"));
            EXPECT_TRUE(log.contains("moved it to " + file.string() + ".corrupt"));
            // Whatever could still be read is kept, and only rows the healthy file held.
            const auto rows = s->all();
            // One line reports the move, and a second appears only if rows were recovered.
            EXPECT_EQ(log.lines().size(), rows.empty() ? 1u : 2u);
            if (!rows.empty())
                EXPECT_TRUE(log.contains("recovered " + std::to_string(rows.size()) + " readable settings"));
            for (const auto& [key, value] : rows) {
                ASSERT_TRUE(key.starts_with("key_")) << key;
                // The number after "key_" says what the value must be, so an invented or mixed-up
                // row fails here.
                const int i = std::stoi(key.substr(4));
                EXPECT_EQ(value, SettingValue(std::string(100, char('a' + i % 26)))) << key;
            }
            // The replacement must accept writes at once.
            s->set_int("coins", 3);
        }
        // Compared inside EXPECT_TRUE so that a failure prints the message and not thousands of
        // raw bytes.
        EXPECT_TRUE(read_bytes(file.string() + ".corrupt") == c.bytes) << "moved file changed";
        LogCapture log;
        std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
        // The second open is silent: the new store is sound and the old file is not reported
        // again.
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(s->get_int("coins"), 3);
    }
}

// A file that lost a byte at its end still reads and stays in use; one with a damaged page in
// the middle is set aside, and the rows on either side of that page are copied into the fresh
// store while the damaged file is kept as it was.
TEST(SettingsStoreSqlite, ReadableRowsOfADamagedFileAreRecovered) {
    TempDir scratch;
    const std::string healthy = healthy_file_bytes(scratch.path());
    {
        TempDir dir;
        const fs::path file = bv::settings_file(dir.path());
        // Only the last byte is missing, and every row can still be read, so nothing may be moved.
        write_bytes(file, healthy.substr(0, healthy.size() - 1));
        LogCapture log;
        std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(s->all().size(), 300u);
        EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
    }
    // Pages at different places in the file, each tried on a fresh copy.
    for (std::size_t page : {3u, 5u, 8u}) {
        SCOPED_TRACE("page " + std::to_string(page));
        TempDir dir;
        const fs::path file = bv::settings_file(dir.path());
        std::string damaged = healthy;
        // SQLite counts pages from 1, so page 3 is bytes 8192 to 12287.
        for (std::size_t i = (page - 1) * 4096; i < page * 4096; ++i) damaged[i] = '\xAB';
        write_bytes(file, damaged);
        LogCapture log;
        std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
        EXPECT_TRUE(log.contains(file.string() + " is corrupt"));
        const auto rows = s->all();
        // A row takes over 100 bytes, so a page of 4096 holds fewer than 40 of them, and losing
        // one page should leave more than 260 of the 300.
        EXPECT_GE(rows.size(), 250u) << "only one page of rows is lost";
        // Some rows must be missing, or the damage would have missed the data and the test would
        // prove nothing.
        EXPECT_LT(rows.size(), 300u);
        EXPECT_TRUE(log.contains("recovered " + std::to_string(rows.size()) + " readable settings from " +
                                 file.string() + ".corrupt"));
        for (const auto& [key, value] : rows)
            EXPECT_EQ(value, SettingValue(std::string(100, char('a' + std::stoi(key.substr(4)) % 26)))) << key;
        // Recovery only reads from the damaged file, so later attempts still find all that was
        // there.
        EXPECT_TRUE(read_bytes(file.string() + ".corrupt") == damaged) << "the damaged file was changed";
    }
}

// A copy of the store as a crash leaves it: the main file and a log that still holds the last
// saves. A second connection stays open while the store closes, so nothing is checkpointed.
struct CrashedStore {
    // The two belong together: a log replays only onto the database it was written for.
    std::string db, wal;
};

// Returns the two files of a store that saved "before" to the main file and then the given number
// of keys to the log alone.
[[nodiscard]] CrashedStore crashed_store_bytes(const fs::path& scratch_dir, int keys) {
    const fs::path file = scratch_dir / "live.db";
    std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
    s->set_int("before", 1);
    // Puts the table and "before" into the main file, so they survive even if the whole log is
    // unusable.
    s->checkpoint();
    // SQLite opens files lazily, so it is the query after this that makes the connection take
    // part. It has to live until the files are read, or closing the store would empty the log.
    RawDb holder(file);
    (void)holder.text("SELECT count(*) FROM settings");
    // Each call is a commit of its own, so the saves follow one another in the log and damage at
    // one point spares the earlier ones.
    for (int i = 0; i < keys; ++i) s->set_int("level_" + std::to_string(i), i + 1);
    s.reset();
    // The holder is still alive while these reads run and is destroyed only afterwards.
    return {read_bytes(file), read_bytes(file.string() + "-wal")};
}

TEST(SettingsStoreSqlite, DamagedWriteAheadLogIsKeptAside) {
    TempDir scratch;
    const CrashedStore crashed = crashed_store_bytes(scratch.path(), 6);
    ASSERT_GT(crashed.wal.size(), 6u * 4096u) << "the saves are in the log";
    // A frame in the log is a 24-byte header and one page, 4120 bytes in all; a 32-byte header
    // opens the file.
    const std::size_t frame = 24 + 4096;
    struct Case {
        const char* name;
        std::string wal;
        int keys_left;  // level_0 .. level_{n-1} replay
        bool kept;
    };
    std::string flipped = crashed.wal;
    // 32 + 3 * 4120 + 24 + 2000 is byte 14416. The fourth frame starts at 12392 and its page at
    // 12416, so three saves come before the damage.
    flipped[32 + 3 * frame + 24 + 2000] ^= 0x10;  // inside the fourth save's page
    std::string header = crashed.wal;
    header[16] ^= 0x01;  // a salt: the header checksum fails
    // Replay stops at the first frame whose checksum fails, so the flipped byte loses the fourth
    // save and the sound ones after it. The cut at 32 + 4 * 4120 + 100 keeps four whole frames. A
    // copy is kept only where more than an unfinished last write is lost.
    const std::vector<Case> cases = {
        {"intact", crashed.wal, 6, false},
        {"flipped byte", flipped, 3, true},
        // A cut at the end is what a write killed half-way leaves: that save was never
        // acknowledged, and the log is left alone.
        {"cut inside a frame", crashed.wal.substr(0, 32 + 4 * frame + 100), 4, false},
        {"last frame broken", crashed.wal.substr(0, 32 + 5 * frame + 24) + std::string(4096, '\0'), 5, false},
        {"damaged header", header, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = bv::settings_file(dir.path());
        // Only the database and its log are planted; SQLite rebuilds the shared index file by
        // reading the log.
        write_bytes(file, crashed.db);
        write_bytes(file.string() + "-wal", c.wal);
        LogCapture log;
        std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
        // Saved before the log began, so it holds in every case, the damaged header included.
        EXPECT_EQ(s->get_int("before"), 1);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s->get_int("level_" + std::to_string(i), 0), i < c.keys_left ? i + 1 : 0) << i;
        EXPECT_EQ(fs::exists(file.string() + "-wal.damaged"), c.kept);
        EXPECT_EQ(log.contains("write-ahead log " + file.string() + "-wal is incomplete"), c.kept);
        if (c.kept) {
            // The copy must hold the log as it was before opening, since SQLite may reuse the
            // original.
            EXPECT_TRUE(read_bytes(file.string() + "-wal.damaged") == c.wal) << "the copy differs";
            EXPECT_TRUE(log.contains("a copy is kept at " + file.string() + "-wal.damaged"));
        }
    }
}

// After a checkpoint the main file alone holds every save.
TEST(SettingsStoreSqlite, CheckpointMovesTheLogIntoTheFile) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
    RawDb holder(file);  // keeps closing from checkpointing on its own
    (void)holder.text("SELECT count(*) FROM settings");
    for (int i = 0; i < 5; ++i) s->set_int("k" + std::to_string(i), i);
    // The five saves are still in the log, which makes the size of zero below meaningful.
    EXPECT_GT(fs::file_size(file.string() + "-wal"), 0u);
    s->checkpoint();
    // The checkpoint also cuts the log to nothing, not merely copies its pages.
    EXPECT_EQ(fs::file_size(file.string() + "-wal"), 0u);
    TempDir copy;
    const fs::path alone = bv::settings_file(copy.path());
    // The main file is copied without its log, so the last key can be found only if the checkpoint
    // moved it.
    write_bytes(alone, read_bytes(file));
    std::unique_ptr<bv::SettingsStore> reopened = bv::open_sqlite_settings(alone);
    EXPECT_EQ(reopened->get_int("k4", -1), 4);
}

// Each commit is a wait for the disk: a batch is one commit, and a write of the value already
// stored is none. Counted as frames added to the write-ahead log.
TEST(SettingsStoreSqlite, BatchCommitsOnceAndUnchangedWritesNotAtAll) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
    RawDb holder(file);  // keeps closing from checkpointing on its own
    (void)holder.text("SELECT count(*) FROM settings");
    const fs::path wal = file.string() + "-wal";
    // The first commit also writes the log's own header. Doing it here leaves only frames in the
    // sizes measured below.
    s->set_int("warm", 1);
    // Measures a change in file size, which works as long as no checkpoint restarts the log in
    // between; the few writes here stay far below SQLite's automatic limit.
    auto grows_by = [&](const auto& writes) {
        const auto before = fs::file_size(wal);
        writes();
        return fs::file_size(wal) - before;
    };
    // The price of a single small commit, used as the unit for all the cases.
    const auto one_commit = grows_by([&] { s->set_int("coins", 10); });
    ASSERT_GT(one_commit, 0u);
    struct Case {
        const char* name;
        std::function<void()> writes;
        bool commits;
    };
    // The cases run in order and build on each other: "coins" already holds 10, and the first
    // write of "name" or "f" commits while its repeat does not. Changing the int 10 to the float
    // 10.0 counts as a change of type.
    const Case cases[] = {
        {"same int", [&] { s->set_int("coins", 10); }, false},
        {"same string", [&] { s->set_string("name", "ann"); }, true},
        {"same string again", [&] { s->set_string("name", "ann"); }, false},
        {"same NaN", [&] { s->set_float("f", std::numeric_limits<float>::quiet_NaN()); }, true},
        {"same NaN again", [&] { s->set_float("f", std::numeric_limits<float>::quiet_NaN()); }, false},
        {"int to equal float", [&] { s->set_float("coins", 10.0f); }, true},
        {"missing key deleted", [&] { s->delete_key("never"); }, false},
        {"batch without a change", [&] {
             const bv::SettingsBatch b(*s);
             // The earlier case already stored this float, so the batch has nothing to commit.
             s->set_float("coins", 10.0f);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grows_by(c.writes), c.commits ? one_commit : 0u);
    }
    // Three writes and a delete touch the same small page, so one commit costs the same as a
    // single write; four commits would cost four times as much.
    EXPECT_EQ(grows_by([&] {
                  const bv::SettingsBatch level_end(*s);
                  s->set_int("coins", 250);
                  s->set_int("unlocked", 3);
                  s->set_string("stars", "0440");
                  s->delete_key("warm");
              }),
              one_commit);
    // A checkpoint asked for inside a batch comes after the batch's commit.
    {
        const bv::SettingsBatch level_end(*s);
        s->set_int("coins", 300);
        // A checkpoint cannot run inside an open transaction, so the request has to wait for the
        // batch to end.
        s->checkpoint();
        // The log is still filled here, and empty only once the scope has closed.
        EXPECT_GT(fs::file_size(wal), 0u);
    }
    EXPECT_EQ(fs::file_size(wal), 0u);
    // Closing and opening again shows that the values came from the file and not from memory.
    s.reset();
    s = bv::open_sqlite_settings(file);
    EXPECT_EQ(s->get_int("coins"), 300);
    EXPECT_EQ(s->get_string("stars"), "0440");
    EXPECT_FALSE(s->has_key("warm"));
}

// A batch that cannot reach the file stays in memory whole and is saved with the next write.
TEST(SettingsStoreSqlite, BlockedBatchIsKeptAndSavedLater) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    // The short wait lets the blocked save fail quickly instead of holding up the test.
    std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file, {.busy_timeout_ms = 20});
    s->set_int("coins", 10);
    RawDb other(file);
    // Takes the write lock at once. In write-ahead mode others can still read, so only the store's
    // saves are blocked.
    other.exec("BEGIN IMMEDIATE");
    LogCapture log;
    {
        const bv::SettingsBatch level_end(*s);
        s->set_int("coins", 60);
        s->set_int("unlocked", 2);
    }
    // The save is tried when the batch ends, so the warning appears only after the scope above has
    // closed.
    EXPECT_TRUE(log.contains("could not save delayed changes"));
    EXPECT_EQ(s->get_int("coins"), 60);
    EXPECT_EQ(s->get_int("unlocked"), 2);
    // The file still holds the old value while the store already answers 60.
    EXPECT_EQ(other.text("SELECT value FROM settings WHERE key = 'coins'"), "10");
    other.exec("COMMIT");
    s->set_int("level", 3);
    // The two from the batch and the "level" write that set the saving off again.
    EXPECT_TRUE(log.contains("saved 3 delayed changes"));
    s.reset();
    s = bv::open_sqlite_settings(file);
    EXPECT_EQ(s->all(), (std::vector<std::pair<std::string, SettingValue>>{{"coins", 60}, {"level", 3}, {"unlocked", 2}}));
}

// A write onto a full disk says so (a small tmpfs; mounting needs root).
TEST(SettingsStoreSqlite, FullDiskIsNamedInTheLog) {
    TempDir dir;
    const fs::path mount_point = dir.path() / "small";
    fs::create_directories(mount_point);
    const std::string mount = "mount -t tmpfs -o size=96k tmpfs " + mount_point.string() + " 2>/dev/null";
    // Without root or a working mount the test is skipped, not failed.
    if (geteuid() != 0 || std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
    // Destroyed before the temporary folder, so the mount is gone when the folder is removed. The
    // store lives in an inner scope because a file system with open files cannot be unmounted.
    struct Unmount {
        std::string point;
        ~Unmount() { (void)std::system(("umount " + point).c_str()); }
    } unmount{mount_point.string()};
    LogCapture log;
    {
        std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(bv::settings_file(mount_point));
        // The loop stops at the first failed save. At most 64 * 8000 = 512000 bytes are tried,
        // several times what 96k can hold, so the disk does fill up.
        for (int i = 0; i < 64 && !log.contains("could not save"); ++i)
            s->set_string("filler_" + std::to_string(i), std::string(8000, 'x'));
    }
    EXPECT_TRUE(log.contains("the disk is full")) << (log.lines().empty() ? "" : log.lines()[0].text);
    // The general I/O message would leave the user without the real cause.
    EXPECT_FALSE(log.contains("disk I/O error"));
}

TEST(SettingsStoreSqlite, EveryDamagedCopyIsKept) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    LogCapture log;
    // Every round overwrites the fresh store of the round before with new junk, so each open finds
    // damage again.
    for (const char* bytes : {"first junk", "second junk", "third junk"}) {
        write_bytes(file, bytes);
        (void)bv::open_sqlite_settings(file);
    }
    // The first copy has the plain suffix and later ones a number from 2 on, so no earlier copy is
    // overwritten.
    EXPECT_EQ(read_bytes(file.string() + ".corrupt"), "first junk");
    EXPECT_EQ(read_bytes(file.string() + ".2.corrupt"), "second junk");
    EXPECT_EQ(read_bytes(file.string() + ".3.corrupt"), "third junk");
    EXPECT_EQ(log.count("is corrupt"), 3);
}

TEST(SettingsStoreSqlite, EmptyFileAndJunkLogAreNotDamage) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    // SQLite treats a file of zero bytes as a new database, so opening it succeeds.
    write_bytes(file, "");
    {
        // Empty is no damage, but a store that lost everything is worth a line.
        LogCapture log;
        std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, bv::LogLevel::warning);
        EXPECT_TRUE(log.contains(file.string() + " is empty (0 bytes); starting with empty settings"));
        s->set_int("coins", 9);
    }
    // A torn or foreign log is ignored by its checksums; the saved rows stay.
    write_bytes(file.string() + "-wal", std::string(10000, '\x5A'));
    // A new capture, so the warning about the empty file does not count here.
    LogCapture log;
    std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
    EXPECT_TRUE(log.lines().empty());
    // The row written before the junk log was planted must still be there.
    EXPECT_EQ(s->get_int("coins"), 9);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt"));
}

TEST(SettingsStoreSqlite, RowEditedIntoAWrongShapeReadsAsMissing) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
    s->set_int("good", 1);
    {
        RawDb raw(file);
        // Lets this connection insert rows that the table's own checks would refuse. The setting
        // is not stored in the file, so the store's connection is unaffected.
        raw.exec("PRAGMA ignore_check_constraints = ON");
        raw.exec(
            "INSERT INTO settings VALUES ('int_as_text', 'int', '12'), "
            "('int_too_big', 'int', 5000000000), ('float_as_text', 'float', 'x'), "
            "('string_as_int', 'string', 12), ('unknown_type', 'bool', 1), "
            "('float_as_int', 'float', 2)");
    }
    LogCapture log;
    // Each key has a type and a value that do not fit together. int_too_big is a real integer, but
    // 5000000000 exceeds the largest int of 2147483647.
    for (const char* key : {"int_as_text", "int_too_big", "float_as_text", "string_as_int", "unknown_type"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(s->get(key).has_value());
        // has_key agrees with get, so a row that cannot be read does not look present.
        EXPECT_FALSE(s->has_key(key));
        EXPECT_EQ(s->get_int(key, -1), -1);
        EXPECT_EQ(s->get_string(key, "fb"), "fb");
        // Four calls have read the key by now, but only the first may log.
        EXPECT_EQ(log.count(std::string("\"") + key + "\""), 1) << "warned once per key";
    }
    // A whole number in a float row is still that float.
    EXPECT_EQ(s->get_float("float_as_int", -1.0f), 2.0f);
    // The listing leaves out the misshapen rows instead of failing as a whole.
    const std::vector<std::pair<std::string, SettingValue>> expected = {{"float_as_int", 2.0f}, {"good", 1}};
    EXPECT_EQ(s->all(), expected);
    // Writing the key replaces the bad row, so it can be repaired from the game.
    s->set_int("int_as_text", 4);
    EXPECT_EQ(s->get_int("int_as_text"), 4);
}

TEST(SettingsStoreSqlite, WriteBlockedByAnotherProcessIsKeptAndSavedLater) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file, {.busy_timeout_ms = 20});
    s->set_int("old", 1);
    // Exists in the file before the lock, so the blocked delete further down has a saved row to
    // hide.
    s->set_int("doomed", 1);
    RawDb other(file);
    other.exec("BEGIN IMMEDIATE");
    LogCapture log;
    // These three changes cannot reach the file and are held in memory in their order.
    s->set_int("coins", 10);
    s->set_string("name", "ann");
    s->delete_key("doomed");
    EXPECT_EQ(log.count("could not save key \"coins\""), 1);
    EXPECT_TRUE(log.contains("locked"));
    EXPECT_EQ(log.lines().size(), 1u) << "one line while saving keeps failing";
    EXPECT_EQ(s->get_int("coins"), 10);
    EXPECT_EQ(s->get_string("name"), "ann");
    // A pending delete must hide the row that the file still has.
    EXPECT_FALSE(s->has_key("doomed"));
    // The saved "old" with the pending "coins" and "name".
    EXPECT_EQ(s->all().size(), 3u);

    other.exec("COMMIT");
    // The next write tries the waiting changes first or with it: three held back and this one make
    // four.
    s->set_int("level", 2);
    EXPECT_TRUE(log.contains("saved 4 delayed changes"));
    s.reset();
    s = bv::open_sqlite_settings(file);
    const std::vector<std::pair<std::string, SettingValue>> expected = {
        {"coins", 10}, {"level", 2}, {"name", "ann"s}, {"old", 1}};
    EXPECT_EQ(s->all(), expected);
}

TEST(SettingsStoreSqlite, BlockedDeleteAllIsSavedWhenTheStoreCloses) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file, {.busy_timeout_ms = 20});
    s->set_int("a", 1);
    s->set_int("b", 2);
    {
        // The lock is held for this scope only, so the store can save again when it closes.
        RawDb other(file);
        other.exec("BEGIN IMMEDIATE");
        LogCapture log;
        // Clearing is held back like any other change. The file still has "a" and "b", but reads
        // must treat them as gone.
        s->delete_all();
        s->set_int("c", 3);
        EXPECT_TRUE(log.contains("could not save clearing all keys"));
        EXPECT_EQ(s->all(), (std::vector<std::pair<std::string, SettingValue>>{{"c", 3}}));
        other.exec("ROLLBACK");
    }
    {
        LogCapture log;
        // No write follows the release of the lock, so closing is the last chance to save.
        s.reset();
        // The clearing and the write of "c" count as two changes.
        EXPECT_TRUE(log.contains("saved 2 delayed changes"));
    }
    s = bv::open_sqlite_settings(file);
    EXPECT_EQ(s->all(), (std::vector<std::pair<std::string, SettingValue>>{{"c", 3}}));
}

TEST(SettingsStoreSqlite, WriteWaitsForAnotherWriterToFinish) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    std::unique_ptr<bv::SettingsStore> s = bv::open_sqlite_settings(file);
    // Tells the main thread that the lock is really held; without it the store might write first
    // and the test would show nothing.
    std::atomic<bool> locked = false;
    std::thread other([&] {
        RawDb raw(file);
        raw.exec("BEGIN IMMEDIATE");
        raw.exec("INSERT INTO settings VALUES ('from_other', 'int', 7)");
        locked = true;
        // Long enough to make the store wait, while the default time-out is expected to outlast
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        raw.exec("COMMIT");
    });
    while (!locked) std::this_thread::yield();
    LogCapture log;
    s->set_int("mine", 1);
    other.join();
    // Silence means the write waited and went through, rather than failing and being held back.
    EXPECT_TRUE(log.lines().empty());
    // The store also sees rows committed by others while it is open.
    EXPECT_EQ(s->get_int("from_other"), 7);
    RawDb raw(file);
    // Read through another connection, so the value is known to be in the database and not only in
    // the store's memory.
    EXPECT_EQ(raw.text("SELECT value FROM settings WHERE key = 'mine'"), "1");
}

// ---------------------------------------------------------------------------------------------
// A writer process killed at random moments loses no write that had returned.

constexpr int kKeys = 50;

// Sent through the pipe as raw bytes. Both ends come from one fork and share the layout, and a
// record this small is written to a pipe in one piece.
struct Ack {
    int index;
    int counter;  // 0: key "k<index % kKeys>" written, 1: "counter" written
};

// The child only touches the store and the pipe, then dies by the parent's SIGKILL.
[[noreturn]] void run_writer(const fs::path& file, int start, int fd) {
    // Nothing may escape from here, because the child is a copy of the test program and would
    // carry on running tests.
    try {
        std::unique_ptr<bv::SettingsStore> store = bv::open_sqlite_settings(file);
        // The index only grows, so for any key a larger value is always the later one. That lets
        // the parent check for losses with simple comparisons.
        for (int i = start;; ++i) {
            store->set_int("k" + std::to_string(i % kKeys), i);
            Ack ack{i, 0};
            // Sent only after set_int has returned, so every record the parent receives stands for
            // a write that claimed to be saved. _exit skips the exit handlers and output buffers
            // copied from the parent.
            if (::write(fd, &ack, sizeof ack) != sizeof ack) _exit(4);
            store->set_int("counter", i);
            ack.counter = 1;
            if (::write(fd, &ack, sizeof ack) != sizeof ack) _exit(4);
        }
    } catch (...) {
        _exit(3);
    }
}

// Kills and reaps the child if the test leaves early, so no zombie outlives it.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : pid_(pid) {}
    // After reap() the pid is -1 and nothing is done; passing -1 to kill would signal every
    // process it may reach.
    ~ChildGuard() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    // Waits for the child and gives up the pid, which the system may then hand to another process.
    [[nodiscard]] int reap() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

TEST(SettingsStoreSqlite, KilledWriterLosesNoAcknowledgedWrite) {
    TempDir dir;
    const fs::path file = bv::settings_file(dir.path());
    // A new seed in each run varies the moments of the kills, and the trace names it so that a
    // failing run can be repeated.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay_ms(2, 40);

    // Lowest value each key may hold: acknowledged, or already seen durable in the file.
    std::array<int, kKeys> floor;
    // -1 means that no write of the key is known yet, and matches the fallback used when reading
    // below.
    floor.fill(-1);
    int counter_floor = -1;
    // First index of the next round, kept above every value already stored.
    int next = 0;
    long acked_writes = 0;

    // A loaded machine acknowledges fewer writes before each kill, so rounds go on (up to a
    // bound) until enough kills have landed among real writes.
    for (int round = 0; round < 40 || (acked_writes <= 40 && round < 400); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        // Close-on-exec keeps the pipe out of other programs; the forked child does not call exec,
        // so it still has its copy.
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Does not return, so the child never reaches the parent's code below.
            run_writer(file, next, fds[1]);
        }
        ::close(fds[1]);
        // The parent has closed its writing end by now. Otherwise the reading loop would never see
        // the end of the pipe.
        ChildGuard child(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
        ::kill(pid, SIGKILL);

        // If the kill came before any acknowledgement, nothing newer than the previous round is
        // known.
        int highest = next - 1;
        std::string pending;
        char buf[4096];
        // What the child wrote before its death stays in the pipe, so reading to the end collects
        // every acknowledgement.
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
            if (n < 0) {
                ASSERT_EQ(errno, EINTR);
                continue;
            }
            pending.append(buf, static_cast<std::size_t>(n));
            // A read may return several records or stop inside one, so bytes are gathered until a
            // record is whole.
            while (pending.size() >= sizeof(Ack)) {
                Ack ack;
                std::memcpy(&ack, pending.data(), sizeof ack);
                pending.erase(0, sizeof ack);
                ++acked_writes;
                highest = std::max(highest, ack.index);
                if (ack.counter)
                    counter_floor = std::max(counter_floor, ack.index);
                else
                    floor[ack.index % kKeys] = std::max(floor[ack.index % kKeys], ack.index);
            }
        }
        ::close(fds[0]);
        // The child must be fully gone before the store is opened, so that its locks are released.
        const int status = child.reap();
        // Exit codes 3 and 4 mean the writer failed by itself, which would make the round
        // worthless as a test of being killed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself with status " << status;

        LogCapture log;
        std::unique_ptr<bv::SettingsStore> store = bv::open_sqlite_settings(file);
        // A kill may leave an unfinished log, but that must not be reported as damage.
        ASSERT_TRUE(log.lines().empty()) << log.lines()[0].text;
        int stored_max = highest;
        for (int k = 0; k < kKeys; ++k) {
            // Compared in both directions: at least the last acknowledged value, and at most the
            // one write that was under way.
            const int v = store->get_int("k" + std::to_string(k), -1);
            ASSERT_GE(v, floor[k]) << "key k" << k << " lost an acknowledged write";
            // At most the one write in flight when the kill came went in unacknowledged.
            ASSERT_LE(v, highest + 1) << "key k" << k;
            if (v >= 0) {
                // Index 123 goes to key k23, so each stored value tells which key it belongs to.
                ASSERT_EQ(v % kKeys, k) << "key k" << k << " holds another key's value";
            }
            // What has been read back from the file counts as saved from now on, even if it was
            // never acknowledged.
            floor[k] = v;
            stored_max = std::max(stored_max, v);
        }
        const int counter = store->get_int("counter", -1);
        ASSERT_GE(counter, counter_floor) << "counter lost an acknowledged write";
        ASSERT_LE(counter, highest + 1);
        counter_floor = counter;
        // If 57 was acknowledged and 58 reached the file unacknowledged, the next round starts at
        // 59 and no index is used twice.
        next = std::max(stored_max, counter) + 1;
    }
    // The kills must have landed among real writes, not only before the first one.
    EXPECT_GT(acked_writes, 40);
}

// ---------------------------------------------------------------------------------------------
// Where the file lives.

// Sets or clears an environment variable for one scope.
class EnvOverride {
public:
    // The old value is copied, since the pointer from getenv may become invalid once the variable
    // is changed.
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Restores the exact former state: a variable that was not set is removed again and not left
    // empty.
    ~EnvOverride() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the wrong moment.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsStorePaths, DataDirFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An unset, an empty and a relative XDG_DATA_HOME all fall back to the home folder. The
    // relative one would otherwise depend on the current folder.
    const std::vector<Case> cases = {
        {"/xdg/data", "/home/ann", "/xdg/data/brenvale"},
        {nullptr, "/home/ann", "/home/ann/.local/share/brenvale"},
        {"", "/home/ann", "/home/ann/.local/share/brenvale"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/brenvale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // Both overrides end with each round, so neither the next case nor a later test sees them.
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(bv::default_data_dir(), fs::path(c.expected));
    }
    EXPECT_EQ(bv::settings_file("/d/brenvale"), fs::path("/d/brenvale/settings.db"));
}

}  // namespace
}  // namespace settings_test
