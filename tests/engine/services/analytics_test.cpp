// The analytics service: nothing before consent; after it every event is traced, appended to a
// bounded file of event names and parameters that is checked when read back, and, with an
// endpoint, posted in batches to a real local HTTPS server, retried while that fails and capped
// while offline.
#include "engine/services/analytics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/http.h"
#include "support/https_server.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// The `false` marks a custom event rather than a standard one; analytics_line() leaves that flag
// out of the text unless it is true.
AnalyticsEvent level_event(int n) { return {"bv00_Level_Start", false, {{"level_number", n}}}; }

// A file that does not exist reads as an empty list, the same as an empty file.
std::vector<std::string> read_lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Fixture with a directory of its own, a local HTTPS server and an engine whose analytics service
// is under test. Consent, file and endpoint are all left unset, so each test switches on just what
// it needs.
class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's files.
        dir = fs::temp_directory_path() / ("bv_analytics_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine.trace().keep_in_memory(true);
        // The local server's certificate is checked against the test authority; without this file
        // the HTTPS posts would not be accepted as coming from a known issuer.
        http(engine).set_ca_file(test::HttpsServer::ca_file());
    }
    ~AnalyticsTest() override {
        // The overload with an error code does not throw when the removal fails, which matters in
        // a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    AnalyticsService& service() { return analytics(engine); }
    // 1 stands for consent given; 0 is never asked and 2 is refused.
    void consent() { engine.settings().set_int("UserConsent", 1); }
    void send_levels(int from, int to) {
        for (int n = from; n <= to; ++n) service().custom_event("bv00_Level_Start", {{"level_number", n}});
    }
    // Steps frames of 1/60 s until `done` holds (at most 10 s of real time); false if it never did.
    bool step_until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            engine.step(1.0 / 60.0);
            if (done()) return true;
            // Replies arrive in real time, however many frames are stepped, so a short sleep keeps
            // the loop from spinning while it waits.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The events of every batch the server received, in order.
    std::vector<std::vector<AnalyticsEvent>> batches() {
        std::vector<std::vector<AnalyticsEvent>> out;
        // Holds every body posted, including those the server answered with an error status, so a
        // batch that was retried appears more than once.
        for (const std::string& body : server.posted()) {
            const Json j = Json::parse(body);
            std::vector<AnalyticsEvent> batch;
            // Each event goes through the parser used for file lines, so an element of a batch has
            // to have exactly the form of a line in the file.
            for (const Json& e : j.at("events")) batch.push_back(*parse_analytics_line(e.dump()));
            out.push_back(batch);
        }
        return out;
    }

    // Members are destroyed in reverse order: the engine goes first, while the server it may still
    // be talking to exists, and the log capture goes last.
    LogCapture log;
    fs::path dir;
    test::HttpsServer server;
    Engine engine;
};

TEST_F(AnalyticsTest, NothingAtAllBeforeConsent) {
    const fs::path file = analytics_file(dir);
    service().set_file(file);
    // File, route and endpoint are all in place, so consent is the one thing that holds the events
    // back.
    server.set("/events", test::text_route("ok"));
    service().set_endpoint(server.url("/events"));
    // Never asked, then refused: no trace line, no file, nothing kept or sent.
    for (int answer : {0, 2}) {
        // For 0 the setting is not written at all, which is the state before the player was asked.
        if (answer) engine.settings().set_int("UserConsent", answer);
        send_levels(1, 2);
        service().store_opened();
        for (int i = 0; i < 10; ++i) engine.step(1.0 / 60.0);
        EXPECT_TRUE(service().events().empty()) << answer;
        EXPECT_TRUE(engine.trace().of_kind("analytics").empty()) << answer;
        EXPECT_FALSE(fs::exists(file)) << answer;
        EXPECT_EQ(service().unsent(), 0u) << answer;
    }
    EXPECT_TRUE(server.requests().empty());

    consent();
    // The events from before consent are not made up for afterwards: just this one is kept and
    // traced.
    send_levels(1, 1);
    EXPECT_EQ(service().events(), std::vector<AnalyticsEvent>{level_event(1)});
    const std::vector<Json> traced = engine.trace().of_kind("analytics");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["event"], "bv00_Level_Start");
    EXPECT_EQ(traced[0]["params"], Json({{"level_number", 1}}));
}

TEST_F(AnalyticsTest, FileHoldsOneLineOfNameAndParametersPerEventAndOnlyTheNewestPastItsCap) {
    consent();
    AnalyticsOptions options;
    // Six events follow, levels 1 to 4 and two others; with room for three lines, level 4 and the
    // two others remain.
    options.file_line_cap = 3;
    service().set_options(options);
    const fs::path file = analytics_file(dir);
    service().set_file(file);
    send_levels(1, 4);
    // The trailing space in the event name and the `*` in the parameter name are part of the data
    // and must reach the file unchanged.
    service().custom_event("ScreenResolution ", {{"Width*Height", "1080x1920"}});
    service().store_opened();

    const std::vector<std::string> lines = read_lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"event":"bv00_Level_Start","params":{"level_number":4}})");
    EXPECT_EQ(lines[1], R"({"event":"ScreenResolution ","params":{"Width*Height":"1080x1920"}})");
    EXPECT_EQ(lines[2], R"({"event":"store_opened","standard":true,"params":{"store_type":"soft"}})");
    EXPECT_EQ(service().events().size(), 6u) << "the cap is the file's, not the run's";

    // The next run carries on from what the file holds, still within the cap.
    Engine next;
    next.settings().set_int("UserConsent", 1);
    analytics(next).set_options(options);
    analytics(next).set_file(file);
    EXPECT_EQ(analytics(next).file_lines().size(), 3u);
    analytics(next).custom_event("bv00_Level_Fail", {{"level_number", 2}});
    const std::vector<std::string> after = read_lines(file);
    // Three lines were read back and one was added, so the oldest, level 4, drops out and the
    // former second line becomes the first.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], lines[1]);
    EXPECT_EQ(after[2], R"({"event":"bv00_Level_Fail","params":{"level_number":2}})");
}

TEST_F(AnalyticsTest, AFullFileDropsItsOldestQuarterAndNeverPassesTheCap) {
    consent();
    AnalyticsOptions options;
    // A quarter of 8 is 2, so the ninth event leaves 6 lines rather than 8. Trimming below the cap
    // means the file does not have to be cut down again for each further event.
    options.file_line_cap = 8;
    service().set_options(options);
    const fs::path file = analytics_file(dir);
    service().set_file(file);
    for (int n = 1; n <= 20; ++n) {
        send_levels(n, n);
        // Read after every single event: the new line is in the file at once, with no flush or
        // frame needed, and the cap holds at each step.
        const std::vector<std::string> lines = read_lines(file);
        ASSERT_LE(lines.size(), 8u) << n;
        ASSERT_EQ(lines.back(), analytics_line(level_event(n)));
    }
    // 9 trimmed to 6 (4..9), 12 to 7..12, 15 to 10..15, 18 to 13..18; then 19 and 20.
    std::vector<std::string> expected;
    // After the trim at 18 there are 6 lines, 13 to 18; adding 19 and 20 brings the file to
    // exactly 8, which is still allowed.
    for (int n = 13; n <= 20; ++n) expected.push_back(analytics_line(level_event(n)));
    EXPECT_EQ(read_lines(file), expected);
}

TEST_F(AnalyticsTest, ReadingTheFileBackKeepsOnlyEventsAndRewritesIt) {
    const fs::path file = analytics_file(dir);
    const std::string good1 = R"({"event":"bv00_Level_Start","params":{"level_number":1}})";
    const std::string good2 = R"({"event":"store_opened","standard":true,"params":{"store_type":"soft"}})";
    {
        std::ofstream out(file, std::ios::binary);
        // Between the two good lines stand a well-formed event with an extra key, which is refused
        // for that key, and a line that is not JSON; the last line breaks off in the middle.
        out << good1 << "\n"
            << R"({"event":"x","params":{"level_number":1},"device":"abc"})"
            << "\n"
            << "not json\n"
            << good2 << "\n"
            << R"({"event":"bv00_Level_Fail","params":{"lev)";  // cut short by a full disk
    }
    // Naming the file is enough to read and clean it: no consent was given and no event was sent
    // in this test.
    service().set_file(file);
    EXPECT_EQ(service().file_lines(), (std::deque<std::string>{good1, good2}));
    EXPECT_EQ(read_lines(file), (std::vector<std::string>{good1, good2}));
}

TEST(AnalyticsLine, ReadsBackWhatIsWrittenAndRefusesAnythingElse) {
    // Covers a negative number, odd names, a standard event, both ends of the 32-bit range, and
    // text with quotes, a backslash and a non-ASCII letter.
    const AnalyticsEvent events[] = {
        level_event(-3),
        {"ScreenResolution ", false, {{"Width*Height", "1280x800"}}},
        {"store_opened", true, {{"store_type", "soft"}}},
        {"e", false, {{"a", INT32_MAX}, {"b", INT32_MIN}, {"c", "\"quoted\" \\ \u00e9"}}},
    };
    for (const AnalyticsEvent& e : events) {
        SCOPED_TRACE(e.name);
        const std::optional<AnalyticsEvent> back = parse_analytics_line(analytics_line(e));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, e);
    }
    const std::string long_name(AnalyticsService::kMaxNameChars + 1, 'n');
    // The parser takes only what the writer produces: a non-empty name, a parameter object holding
    // strings or 32-bit integers, and no other keys. 2147483648 and -2147483649 are each one past
    // the range, and 18446744073709551615 would become -1 if cut down to 32 bits.
    // `"standard":false` is refused because the writer leaves the key out in that case.
    const char* refused[] = {
        "",
        "[]",
        R"({"event":"x"})",
        R"({"event":1,"params":{}})",
        R"({"event":"","params":{}})",
        R"({"event":"x","params":[]})",
        R"({"event":"x","params":{"a":1.5}})",
        R"({"event":"x","params":{"a":true}})",
        R"({"event":"x","params":{"a":{"b":1}}})",
        R"({"event":"x","params":{"a":2147483648}})",
        R"({"event":"x","params":{"a":18446744073709551615}})",
        R"({"event":"x","params":{"a":-2147483649}})",
        R"({"event":"x","standard":false,"params":{}})",
        R"({"event":"x","params":{},"user":"someone"})",
    };
    for (const char* line : refused) EXPECT_FALSE(parse_analytics_line(line)) << line;
    // One character over the longest allowed name, in a line that is otherwise well formed.
    EXPECT_FALSE(parse_analytics_line(R"({"event":")" + long_name + R"(","params":{}})"));
    EXPECT_FALSE(parse_analytics_line(std::string(AnalyticsService::kMaxLineBytes + 1, ' ')));
}

TEST_F(AnalyticsTest, EndpointReceivesTheEventsInBatches) {
    consent();
    AnalyticsOptions options;
    // Five events in batches of two give 2, 2 and 1; the last batch goes out although it is not
    // full.
    options.batch_size = 2;
    service().set_options(options);
    server.set("/events", test::text_route("ok"));
    service().set_endpoint(server.url("/events"));
    send_levels(1, 5);
    ASSERT_TRUE(step_until([&] { return service().unsent() == 0; }));
    const auto got = batches();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (std::vector<AnalyticsEvent>{level_event(1), level_event(2)}));
    EXPECT_EQ(got[1], (std::vector<AnalyticsEvent>{level_event(3), level_event(4)}));
    EXPECT_EQ(got[2], (std::vector<AnalyticsEvent>{level_event(5)}));
    EXPECT_EQ(service().batches_sent(), 3);
    EXPECT_EQ(service().failed_attempts(), 0);
}

TEST_F(AnalyticsTest, AFailingEndpointIsRetriedWithAGrowingPauseAndGetsEverythingInOrder) {
    consent();
    AnalyticsOptions options;
    options.first_retry_seconds = 0.1;
    service().set_options(options);
    test::Route failing;
    // A 503 counts as a passing failure, so the events stay queued; compare the 400 in a later
    // test, which drops them.
    failing.status = 503;
    server.set("/events", failing);
    service().set_endpoint(server.url("/events"));
    send_levels(1, 2);
    ASSERT_TRUE(step_until([&] { return service().failed_attempts() == 3; }));
    EXPECT_EQ(service().unsent(), 2u);
    // The pauses double: 0.1, 0.2, 0.4 s.
    std::vector<double> pauses;
    // Event lines and delivery lines share the "analytics" kind; the empty default skips those
    // without a "delivery" key.
    for (const Json& line : engine.trace().of_kind("analytics"))
        if (line.value("delivery", "") == "failed") pauses.push_back(line["retry_in"].get<double>());
    // Doubling a binary floating-point number is exact, so the pauses can be compared without a
    // tolerance.
    EXPECT_EQ(pauses, (std::vector<double>{0.1, 0.2, 0.4}));

    // Joins the two events still waiting, and all three then leave in a single batch.
    send_levels(3, 3);
    server.set("/events", test::text_route("ok"));
    ASSERT_TRUE(step_until([&] { return service().unsent() == 0; }));
    const auto got = batches();
    ASSERT_FALSE(got.empty());
    // The last body is the one that got through; the earlier ones are the failed attempts, which
    // the server recorded too.
    EXPECT_EQ(got.back(), (std::vector<AnalyticsEvent>{level_event(1), level_event(2), level_event(3)}));
    EXPECT_EQ(service().batches_sent(), 1);
}

TEST_F(AnalyticsTest, OfflineKeepsOnlyTheNewestEventsUpToItsCap) {
    consent();
    AnalyticsOptions options;
    options.offline_cap = 3;
    options.first_retry_seconds = 0.05;
    // Equal to the first pause, so the pause cannot grow and the failures needed below come
    // quickly.
    options.max_retry_seconds = 0.05;
    service().set_options(options);
    // Nothing listens on this port, so every attempt fails to connect, unlike a server that
    // answers with an error.
    service().set_endpoint("https://127.0.0.1:" + std::to_string(test::closed_port()) + "/events");
    send_levels(1, 2);
    ASSERT_TRUE(step_until([&] { return service().failed_attempts() >= 1; }));
    // Levels 1 and 2 are already waiting, which makes five events for three places: the two oldest
    // are dropped and counted.
    send_levels(3, 5);
    ASSERT_TRUE(step_until([&] { return service().failed_attempts() >= 3; }));
    EXPECT_EQ(service().unsent(), 3u);
    EXPECT_EQ(service().dropped_unsent(), 2u);

    // Back online: the three newest arrive.
    server.set("/events", test::text_route("ok"));
    // A change of endpoint keeps the waiting events, which then go to the new address.
    service().set_endpoint(server.url("/events"));
    ASSERT_TRUE(step_until([&] { return service().unsent() == 0; }));
    EXPECT_EQ(batches().back(), (std::vector<AnalyticsEvent>{level_event(3), level_event(4), level_event(5)}));
}

TEST_F(AnalyticsTest, ABatchTheEndpointRefusesIsDroppedNotRetried) {
    consent();
    test::Route refused;
    // A 400 says the batch itself is not acceptable, so sending it again could not help; the
    // service drops it and logs that.
    refused.status = 400;
    server.set("/events", refused);
    service().set_endpoint(server.url("/events"));
    send_levels(1, 1);
    // Here zero unsent means dropped, not delivered, which is why the dropped count is checked as
    // well.
    ASSERT_TRUE(step_until([&] { return service().unsent() == 0; }));
    // Half a second of game time in which a retry could show itself; the server must still have
    // seen a single post.
    for (int i = 0; i < 30; ++i) engine.step(1.0 / 60.0);
    EXPECT_EQ(server.posted().size(), 1u);
    EXPECT_EQ(service().dropped_unsent(), 1u);
    EXPECT_TRUE(log.contains("refused a batch"));
}

TEST_F(AnalyticsTest, OnlyAnHttpsEndpointIsUsed) {
    consent();
    server.set("/events", test::text_route("ok"));
    // The server's real address with just the scheme changed, so the refusal rests on the scheme
    // and not on an unreachable host.
    service().set_endpoint("http://" + server.host() + "/events");
    EXPECT_TRUE(service().endpoint().empty());
    EXPECT_TRUE(log.contains("not an https URL"));
    send_levels(1, 1);
    for (int i = 0; i < 10; ++i) engine.step(1.0 / 60.0);
    // Without an accepted endpoint events are not queued for sending at all, so nothing piles up.
    EXPECT_EQ(service().unsent(), 0u);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(service().events().size(), 1u) << "still traced and filed";
}

}  // namespace
}  // namespace bv
