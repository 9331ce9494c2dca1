// The URL opener: only allowed schemes reach the system, each refusal is one log line naming the
// scheme, and opened URLs show in the trace.
#include "engine/services/url_opener.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {
namespace {

// Each row runs one URL through open_url and checks all its visible effects together: the return
// value, what the backend received, the trace records and the log. An opened URL must leave the
// log empty, and a refused one must leave the backend and the trace empty.
TEST(UrlOpener, OpensOnlyAllowedSchemes) {
    struct Case {
        const char* url;
        bool opened;
        // Text the log line must contain. Rows that open hold nullptr, which is never searched for
        // because only the refusal branch reads it. The last rows hold a part of the reason
        // instead of a scheme.
        const char* scheme_logged;  // for refusals
    };
    // Schemes match in any letter case. The log quotes whatever stands before the colon even when
    // it is no valid scheme, as with 1https. Text without a colon is quoted whole, with each space
    // shown as a question mark.
    const Case cases[] = {
        {"https://brenvale.example/games", true, nullptr},
        {"HTTPS://Brenvale.Example", true, nullptr},
        {"market://details?id=com.brenvale.game", true, nullptr},
        {"itms-apps://itunes.apple.com/app/id123", true, nullptr},
        {"http://brenvale.example", false, "\"http\""},
        {"javascript:alert(1)", false, "\"javascript\""},
        {"JavaScript:alert(1)", false, "\"javascript\""},
        {"file:///etc/passwd", false, "\"file\""},
        {"intent://scan/#Intent;scheme=zxing;end", false, "\"intent\""},
        {"not a url at all", false, "\"not?a?url?at?all\""},
        {"", false, "\"\""},
        {"://nothing", false, "\"\""},
        {"1https://x", false, "\"1https\""},
        {"https://", false, "\"https\": no host"},
        {"https:///path", false, "\"https\": no host"},
        {"https:brenvale.example", false, "\"https\": no host"},
        {"market:", false, "\"market\": nothing after"},
        {"https://brenvale.example/\nrm -rf", false, "spaces or control characters"},
        {"https://brenvale.example/a b", false, "spaces or control characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new engine for each row starts with an empty trace and its own opener, so the counts
        // below belong to this URL alone.
        Engine engine;
        engine.trace().keep_in_memory(true);
        std::vector<std::string> backend_got;
        UrlOpener& opener = url_opener(engine);
        // The backend holds backend_got by reference, so it may be called only while this row's
        // locals are alive.
        opener.set_backend([&](const std::string& url) {
            backend_got.push_back(url);
            return true;
        });
        // Capture starts after the set-up, so the line counts below cover just the open_url call.
        LogCapture log;
        EXPECT_EQ(opener.open_url(c.url), c.opened);
        const std::vector<Json> traced = engine.trace().of_kind("url");
        if (c.opened) {
            EXPECT_TRUE(log.lines().empty());
            // The backend gets the URL exactly as it was passed in: the row in capitals arrives in
            // capitals, although its scheme was matched without regard to case.
            EXPECT_EQ(backend_got, (std::vector<std::string>{c.url}));
            ASSERT_EQ(traced.size(), 1u);
            EXPECT_EQ(traced[0]["url"], c.url);
        } else {
            EXPECT_TRUE(backend_got.empty());
            EXPECT_TRUE(traced.empty());
            // ASSERT stops the test here if the count is wrong, since the next lines index the
            // first entry.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].text.find("refused to open URL with scheme"), std::string::npos);
            EXPECT_NE(log.lines()[0].text.find(c.scheme_logged), std::string::npos) << log.lines()[0].text;
        }
    }
}

// Links from the network may hold any bytes: broken UTF-8 and endless links never reach the
// system or the trace (whose JSON cannot hold broken UTF-8).
TEST(UrlOpener, RefusesBrokenUtf8AndOverlongUrls) {
    // This prefix is 25 bytes long, so the row that fills up to 2048 adds 2023 letters and sits
    // exactly on the limit. The next row is one byte longer and is refused.
    const std::string host = "https://brenvale.example/";
    struct Case {
        std::string url;
        bool opened;
        const char* reason;
    };
    const Case cases[] = {
        {host + "caf\xc3\xa9", true, nullptr},  // well-formed UTF-8 is fine
        {host + "\xff\xfe", false, "not valid UTF-8"},
        {host + "caf\xc3", false, "not valid UTF-8"},       // cut in the middle of a letter
        {host + "\xc0\xaf", false, "not valid UTF-8"},      // overlong '/'
        {host + "\xed\xa0\x80", false, "not valid UTF-8"},  // a lone surrogate
        {host + std::string(2048 - host.size(), 'a'), true, nullptr},
        {host + std::string(2049 - host.size(), 'a'), false, "longer than 2048 bytes"},
        {host + std::string(100000, 'a'), false, "longer than 2048 bytes"},
    };
    for (const Case& c : cases) {
        // Only the first 40 bytes go into failure messages, which keeps the row of 100025 bytes
        // from flooding the output.
        SCOPED_TRACE(c.url.substr(0, 40));
        Engine engine;
        engine.trace().keep_in_memory(true);
        int backend_calls = 0;
        UrlOpener& opener = url_opener(engine);
        // Counts the call and reports success in one expression, as the counter is above 0 after
        // the increment.
        opener.set_backend([&](const std::string&) { return ++backend_calls > 0; });
        LogCapture log;
        EXPECT_EQ(opener.open_url(c.url), c.opened);
        EXPECT_EQ(backend_calls, c.opened ? 1 : 0);
        EXPECT_EQ(engine.trace().of_kind("url").size(), c.opened ? 1u : 0u);
        if (!c.opened) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
            // The log line must stay short even for the longest URL, so a refusal cannot repeat
            // the whole URL.
            EXPECT_LT(log.lines()[0].text.size(), 200u);
        }
    }
}

TEST(UrlOpener, DefaultRecordsWithoutOpeningAndTheAllowListIsConfigurable) {
    Engine engine;
    UrlOpener& opener = url_opener(engine);
    // Asking twice for the same engine gives the same opener, so a backend or an allow list set
    // through one reference holds for later callers.
    EXPECT_EQ(&url_opener(engine), &opener);
    EXPECT_TRUE(opener.open_url("https://brenvale.example"));
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://brenvale.example"}));

    // The new list replaces the old one and is stored in lower case. That is why market, allowed
    // until now, is refused below.
    opener.set_allowed_schemes({"HTTPS", "mailto"});
    EXPECT_EQ(opener.allowed_schemes(), (std::vector<std::string>{"https", "mailto"}));
    EXPECT_TRUE(opener.open_url("mailto:support@brenvale.example"));
    LogCapture log;
    EXPECT_FALSE(opener.open_url("market://details?id=x"));
    EXPECT_TRUE(log.contains("refused to open URL with scheme \"market\""));
}

TEST(UrlOpener, BackendFailureIsReported) {
    Engine engine;
    UrlOpener& opener = url_opener(engine);
    // The scheme is allowed here, so the failure comes from the backend. open_url passes the false
    // on and logs a different message from the one for a refusal.
    opener.set_backend([](const std::string&) { return false; });
    LogCapture log;
    EXPECT_FALSE(opener.open_url("https://brenvale.example"));
    EXPECT_TRUE(log.contains("could not open a URL with scheme \"https\""));
}

TEST(UrlOpener, SchemeIsReadByTheUrlRules) {
    // A scheme starts with a letter, may go on with letters, digits, plus, minus and dot, and ends
    // at the first colon; no slashes are needed after it. The result is in lower case, and
    // anything else gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"https://x", "https"},
        {"ItMs-ApPs://x", "itms-apps"},
        {"svn+ssh://x", "svn+ssh"},
        {"a.b:c", "a.b"},
        {"no-colon", ""},
        {":x", ""},
        {"9p://x", ""},
        {"ht tp://x", ""},
    };
    for (const auto& [url, scheme] : cases) EXPECT_EQ(url_scheme(url), scheme) << url;
}

}  // namespace
}  // namespace bv
