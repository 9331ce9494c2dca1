/*
 * Checks run-time loading of libraries, using the C library as one that is there and an invented
 * name as one that is not. Two macro lists of function names each produce a table struct and the
 * bind function that fills it, so members and lookups come from one source. The first tests open a
 * library and bind single functions by name; the table tests give a library name, a bind function
 * and a start-up callback to LibraryTable and then ask through get() and require(). Failures are
 * checked by the text of their reason.
 */
#include "engine/core/shared_library.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// Declared, never defined: a function that no library has.
extern "C" int bv_function_nobody_defines(int);

namespace bv {
namespace {

constexpr const char* kLibc = "libc.so.6";

// X is applied to each name in turn: once with the member macro to declare the table, once with
// the bind macro to fill it. A function added here reaches both.
#define LIBC_FUNCTIONS(X) X(strlen) X(getpid)
struct LibcFunctions {
    LIBC_FUNCTIONS(BV_LIBRARY_FUNCTION_MEMBER)
};
bool bind_libc(const SharedLibrary& library, LibcFunctions& table, std::string* error) {
    // The list expands directly after `true`, so each expansion has to continue that expression;
    // there is no separate statement per function.
    return true LIBC_FUNCTIONS(BV_BIND_LIBRARY_FUNCTION);
}

// The first name exists in libc and the second nowhere, so the library itself loads and only the
// binding fails.
#define PARTLY_LIBC_FUNCTIONS(X) X(strlen) X(bv_function_nobody_defines)
struct PartlyLibcFunctions {
    PARTLY_LIBC_FUNCTIONS(BV_LIBRARY_FUNCTION_MEMBER)
};
bool bind_partly_libc(const SharedLibrary& library, PartlyLibcFunctions& table, std::string* error) {
    return true PARTLY_LIBC_FUNCTIONS(BV_BIND_LIBRARY_FUNCTION);
}

TEST(SharedLibrary, AMissingLibraryIsNamedWithTheLoadersReason) {
    std::string error;
    EXPECT_EQ(SharedLibrary::open("libbrenvale-nowhere.so.7", &error), nullptr);
    EXPECT_NE(error.find("cannot load libbrenvale-nowhere.so.7: "), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;  // dlerror()'s words
    EXPECT_FALSE(SharedLibrary::resident("libbrenvale-nowhere.so.7"));
}

TEST(SharedLibrary, FunctionsAreFoundAndAMissingOneIsNamed) {
    EXPECT_TRUE(SharedLibrary::resident(kLibc));  // in every process, opened by nobody here
    std::unique_ptr<SharedLibrary> libc = SharedLibrary::open(kLibc);
    ASSERT_NE(libc, nullptr);
    decltype(&::strlen) fn = nullptr;
    ASSERT_TRUE(libc->bind(fn, "strlen"));
    EXPECT_EQ(fn("brenvale"), 8u);

    std::string error;
    // decltype does not evaluate its operand, so the undefined function gives its type here
    // without needing a definition at link time.
    decltype(&::bv_function_nobody_defines) missing = nullptr;
    EXPECT_FALSE(libc->bind(missing, "bv_function_nobody_defines", &error));
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(error.find("libc.so.6 has no function bv_function_nobody_defines"), std::string::npos) << error;
}

TEST(LibraryTable, LoadsOnceAndCallsThroughTheTable) {
    // Static, so the callback can count without capturing anything.
    static std::atomic<int> ready_calls{0};
    LibraryTable<LibcFunctions> table(kLibc, bind_libc, [](const LibcFunctions&) { ++ready_calls; });
    EXPECT_FALSE(table.loaded());
    // Many threads asking at once: one load, one start-up, the same table for all.
    std::vector<std::thread> threads;
    std::atomic<int> found{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            const LibcFunctions* f = table.get();
            if (f && f->getpid() == getpid() && f->strlen("abc") == 3) ++found;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(found.load(), 8);
    EXPECT_EQ(ready_calls.load(), 1);
    EXPECT_TRUE(table.loaded());
    EXPECT_EQ(&table.require(), table.get());
}

TEST(LibraryTable, FailsWithTheReasonEveryTimeItIsAsked) {
    struct Case {
        const char* soname;
        const char* reason;
    };
    // One case fails while loading the library, the other while binding a function in a library
    // that did load.
    const Case cases[] = {
        {"libbrenvale-nowhere.so.7", "cannot load libbrenvale-nowhere.so.7"},
        {kLibc, "libc.so.6 has no function bv_function_nobody_defines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        bool ready = false;
        // The callback captures nothing and reaches this round's `ready` through a static pointer,
        // which has to be set again for each case because `ready` is a new variable every time.
        static bool* ready_seen = nullptr;
        ready_seen = &ready;
        LibraryTable<PartlyLibcFunctions> table(c.soname, bind_partly_libc,
                                                [](const PartlyLibcFunctions&) { *ready_seen = true; });
        // The second attempt shows that an earlier failure still yields null together with its
        // full reason.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string error;
            EXPECT_EQ(table.get(&error), nullptr);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        EXPECT_FALSE(table.loaded());
        EXPECT_FALSE(ready);
        try {
            (void)table.require();
            ADD_FAILURE() << "require() returned a table";
        } catch (const LibraryError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace bv
