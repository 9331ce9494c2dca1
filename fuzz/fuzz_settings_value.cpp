// Settings values: the text of --set and --set-string, and rows of the SQLite store as an
// outside editor may leave them (any type name, any stored value), read back through every
// getter of the real store.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "app/harness.h"
#include "engine/services/settings_store.h"
#include "support.h"

namespace {

// Two connections to one database file: raw plants rows as an outside editor would, and store
// reads them back.
struct Store {
    std::unique_ptr<bv::SettingsStore> store;
    sqlite3* raw = nullptr;
    sqlite3_stmt* insert = nullptr;
};

Store& store() {
    static Store s = [] {
        Store out;
        // The real store opens the file first, because the INSERT below can be prepared only once
        // the settings table exists.
        const std::filesystem::path file = bv::fuzz::scratch_root() / "settings.db";
        out.store = bv::open_sqlite_settings(file);
        sqlite3_open(file.c_str(), &out.raw);
        sqlite3_exec(out.raw, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(out.raw, "INSERT OR REPLACE INTO settings (key, type, value) VALUES ('k', ?1, ?2)", -1,
                           &out.insert, nullptr);
        return out;
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bv::fuzz::init();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)bv::parse_setting_value(text);
    } catch (const bv::HarnessError&) {}
    for (bool always_string : {false, true}) {
        try {
            (void)bv::parse_setting_assignment(text, always_string);
        } catch (const bv::HarnessError&) {}
    }

    // First byte: how the value is stored; up to the first NUL: the type name; then the value.
    if (size < 1) return 0;
    const unsigned storage = data[0] % 5;
    const std::string_view rest = text.substr(1);
    const std::size_t cut = rest.find('\0');
    // Without a NUL, cut is npos: the type takes the whole rest, and value has a null data
    // pointer, which SQLite binds as NULL in cases 0 and 1. For the bytes 2, "int", NUL, 1, 2, the
    // storage is 2, the type "int" and the integer 1 * 256 + 2 = 258.
    const std::string_view type = rest.substr(0, cut);
    const std::string_view value = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    Store& s = store();
    // A statement that has been stepped refuses new bindings until it is reset.
    sqlite3_reset(s.insert);
    sqlite3_bind_text(s.insert, 1, type.data(), static_cast<int>(type.size()), SQLITE_TRANSIENT);
    switch (storage) {
        case 0: sqlite3_bind_text(s.insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT); break;
        case 1: sqlite3_bind_blob(s.insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT); break;
        case 2: {
            std::int64_t v = 0;
            for (std::size_t i = 0; i < value.size() && i < 8; ++i) v = (v << 8) | static_cast<unsigned char>(value[i]);
            sqlite3_bind_int64(s.insert, 2, v);
            break;
        }
        case 3: {
            std::uint64_t bits = 0;
            for (std::size_t i = 0; i < value.size() && i < 8; ++i)
                bits = (bits << 8) | static_cast<unsigned char>(value[i]);
            double d;
            static_assert(sizeof d == sizeof bits);
            // Copying the bits reaches any double, infinities and NaN included; SQLite stores a
            // NaN as NULL.
            std::memcpy(&d, &bits, sizeof d);
            sqlite3_bind_double(s.insert, 2, d);
            break;
        }
        default: sqlite3_bind_null(s.insert, 2); break;
    }
    // A refused row ends the input here, since the getters would otherwise not be reading this
    // input's row.
    if (sqlite3_step(s.insert) != SQLITE_DONE) return 0;
    bv::SettingsStore& st = *s.store;
    (void)st.get("k");
    (void)st.get_int("k", 1);
    (void)st.get_float("k", 1.0f);
    (void)st.get_string("k", "x");
    (void)st.all();
    return 0;
}
