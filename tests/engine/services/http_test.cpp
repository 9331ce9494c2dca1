// The HTTPS client against a real local server: replies reach the awaiting routine on the main
// thread; only verified https is spoken, redirects included; bodies are capped; every request
// and outcome is traced without its body; abandoned requests end promptly.
#include "engine/services/http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "support/https_server.h"
#include "support/probe.h"

namespace bv {
namespace {

using ::testing::HasSubstr;

// The routine fills the optional only when the awaited reply resumes it, so an empty optional
// means no answer yet. The url and options come by value because they must live in the coroutine
// frame across the wait, while the engine and the pointed-to optional must outlive the routine.
Routine fetch_into(Engine& engine, std::string url, HttpOptions options, std::optional<HttpResponse>* out) {
    *out = co_await http_get(engine, std::move(url), std::move(options));
}

class HttpTest : public ::testing::Test {
protected:
    // The trace is kept in memory so tests can read it back with of_kind("http"), and the server's
    // own CA file is set because its certificate would otherwise be refused, as
    // UntrustedPeerIsRefused shows.
    HttpTest() {
        engine.trace().keep_in_memory(true);
        http(engine).set_ca_file(test::HttpsServer::ca_file());
        owner = &engine.create_object("Owner").add_component<test::Probe>();
    }

    // Runs one request to its end by stepping the engine, since the waiting routine is resumed
    // from the frame loop. A request without a reply in ten seconds throws, which fails the test
    // instead of hanging it.
    HttpResponse fetch(const std::string& url, HttpOptions options = {}) {
        std::optional<HttpResponse> got;
        engine.start_routine(*owner, fetch_into(engine, url, std::move(options), &got));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!got && std::chrono::steady_clock::now() < end) {
            engine.step(1.0 / 60.0);
            // The pause gives the transfer real time to progress. Each step still claims a
            // sixtieth of a second, so game time runs well ahead of the clock here.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!got) throw std::runtime_error("no reply for " + url);
        return *got;
    }

    // Declared before the engine so that it is destroyed after it: requests still open at teardown
    // end while their server exists.
    test::HttpsServer server;
    Engine engine;
    test::Probe* owner = nullptr;
};

TEST_F(HttpTest, GetReturnsTheBodyAndTracesWithoutIt) {
    server.set("/list", test::text_route("secret-body-text"));
    const HttpResponse r = fetch(server.url("/list"));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "secret-body-text");
    const std::vector<Json> lines = engine.trace().of_kind("http");
    // One request without redirects leaves exactly two lines, its start and its end.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].value("event", ""), "request");
    EXPECT_EQ(lines[0].value("url", ""), server.url("/list"));
    EXPECT_EQ(lines[1].value("event", ""), "done");
    EXPECT_EQ(lines[1].value("status", 0), 200);
    // "secret-body-text" is 16 characters long, so the size is traced although the text is not.
    EXPECT_EQ(lines[1].value("bytes", 0), 16);
    EXPECT_TRUE(lines[1].contains("ms"));
    // Searching the whole dumped line catches the body in whatever field it might turn up.
    for (const Json& l : lines) EXPECT_THAT(l.dump(), ::testing::Not(HasSubstr("secret-body-text")));
}

TEST_F(HttpTest, FailuresAreReportedNotSucceeded) {
    // The lambda is called on the spot, which allows the status of a ready-made route to be
    // changed within the argument.
    server.set("/missing", [] {
        test::Route r = test::text_route("not here");
        r.status = 404;
        return r;
    }());
    server.set("/hop", test::redirect_route("/list"));
    server.set("/list", test::text_route("ok"));
    server.set("/to-http", test::redirect_route("http://" + server.host() + "/list"));
    server.set("/to-file", test::redirect_route("file:///etc/hostname"));
    // One byte over the cap of 1000 set below, and the next route exactly at it, so both sides of
    // the limit are tested.
    server.set("/big", test::text_route(std::string(1001, 'x')));
    server.set("/fits", test::text_route(std::string(1000, 'x')));
    server.set("/loop", test::redirect_route("/loop"));

    struct Case {
        std::string url;
        bool ok;
        long status;
        std::string error;
    };
    // Status 0 stands for requests that never got an HTTP reply, and 302 for redirects that were
    // not followed to a final answer. An empty error text here matches any message.
    const std::vector<Case> cases{
        {server.url("/missing"), false, 404, "HTTP status 404"},
        {server.url("/hop"), true, 200, ""},  // an https redirect is followed
        {server.url("/to-http"), false, 302, ""},
        {server.url("/to-file"), false, 302, ""},
        {server.url("/big"), false, 200, "larger than 1000"},
        {server.url("/fits"), true, 200, ""},
        {server.url("/loop"), false, 302, ""},
        {"http://" + server.host() + "/list", false, 0, ""},
        {"file:///etc/hostname", false, 0, ""},
        {"https://127.0.0.1:" + std::to_string(test::closed_port()) + "/list", false, 0, ""},
    };
    HttpOptions capped;
    capped.max_body_bytes = 1000;
    for (const Case& c : cases) {
        const HttpResponse r = fetch(c.url, capped);
        EXPECT_EQ(r.ok, c.ok) << c.url << " " << r.error;
        EXPECT_EQ(r.status, c.status) << c.url;
        // A failure must carry a reason and must not hand over a partial body, even for /big,
        // whose status is 200.
        if (!c.ok) {
            EXPECT_FALSE(r.error.empty()) << c.url;
            EXPECT_TRUE(r.body.empty()) << c.url;
        }
        EXPECT_THAT(r.error, HasSubstr(c.error)) << c.url;
    }
}

TEST_F(HttpTest, UntrustedPeerIsRefused) {
    server.set("/list", test::text_route("ok"));
    // Takes back the CA file set by the fixture, so the same server can no longer be verified.
    http(engine).set_ca_file({});
    const HttpResponse r = fetch(server.url("/list"));
    EXPECT_FALSE(r.ok);
    // The connection fails during the TLS handshake, before there is an HTTP status to report.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpTest, StallEndsAtTheTimeOutAndFramesGoOn) {
    server.set("/slow", test::stall_route(10));
    HttpOptions quick;
    quick.total_timeout_ms = 300;
    const auto began = std::chrono::steady_clock::now();
    const HttpResponse r = fetch(server.url("/slow"), quick);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_FALSE(r.ok);
    // Eight seconds lies between the 0.3 second time-out and the server's ten second stall, which
    // leaves room for a slow machine and still tells the two apart.
    EXPECT_LT(waited, 8.0) << "gave up at the time-out, not at the server's answer";
    EXPECT_GT(engine.frame_count(), 3) << "frames went on meanwhile";
}

TEST_F(HttpTest, StoppedRoutineAbandonsItsRequest) {
    server.set("/slow", test::stall_route(5));
    std::optional<HttpResponse> got;
    const RoutineId id = engine.start_routine(*owner, fetch_into(engine, server.url("/slow"), {}, &got));
    // A few frames let the request get under way before its routine is stopped.
    for (int i = 0; i < 5; ++i) engine.step(1.0 / 60.0);
    engine.stop_routine(id);
    const auto began = std::chrono::steady_clock::now();
    // The three second bound is shorter than the five second stall, so the count can reach zero in
    // time only if the request is dropped, not answered.
    while (http(engine).in_flight() > 0 && std::chrono::steady_clock::now() - began < std::chrono::seconds(3)) {
        engine.step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(http(engine).in_flight(), 0);
    // The stopped routine was never resumed, so it did not write through its pointer.
    EXPECT_FALSE(got.has_value());
    // One more frame, so an end that is traced during a step is in before the lines are counted.
    engine.step(1.0 / 60.0);
    const std::vector<Json> lines = engine.trace().of_kind("http");
    ASSERT_EQ(lines.size(), 2u) << "the abandoned request's end is traced too";
    EXPECT_TRUE(lines[1].contains("error"));
}

TEST(LogExcerpt, CutsAndEscapesNetworkText) {
    struct Case {
        std::string in;
        std::size_t max;
        std::string out;
    };
    // Control bytes, quotes, backslashes and non-ASCII bytes each become \xNN, byte by byte, so a
    // two-byte letter gives two escapes. The dots of a cut come on top of the maximum: 300 letters
    // cut at 10 give 13 characters.
    const Case cases[] = {
        {"plain text", 120, "plain text"},
        {"line\nbreak\r\x1b[31m", 120, "line\\x0abreak\\x0d\\x1b[31m"},
        {"quote\" back\\slash", 120, "quote\\x22 back\\x5cslash"},
        {"\xc3\xa9t\xc3\xa9", 120, "\\xc3\\xa9t\\xc3\\xa9"},
        {std::string(300, 'a'), 10, std::string(10, 'a') + "..."},
        {"", 10, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(log_excerpt(c.in, c.max), c.out) << c.in;
}

}  // namespace
}  // namespace bv
