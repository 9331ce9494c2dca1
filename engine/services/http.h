// HTTPS requests for the game (promotion lists, pictures, the country look-up: GET; analytics
// batches: POST). Requests run
// on a few worker threads over libcurl and are awaited by routines on the main thread:
//     HttpResponse r = co_await http_get(engine(), url);
// Only https is spoken, redirects included; TLS peers are verified; there are connect and total
// time-outs and a cap on the body; no cookies are kept. Every request and its outcome go to the
// trace (kind "http": URL, status, bytes, milliseconds; never the body).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/routine.h"

namespace bv {

class Engine;

struct HttpResponse;

struct HttpOptions {
    long connect_timeout_ms = 5000;
    long total_timeout_ms = 15000;
    std::size_t max_body_bytes = 2u << 20;
    int max_redirects = 3;
    // Runs on the worker after a successful transfer (decoding a picture there keeps it off the
    // main thread). It may fill `payload`; returning false fails the request with its `error`.
    std::function<bool(HttpResponse&)> on_worker;
    // Set: the request is a POST of this body with this content type.
    std::optional<std::string> post_body;
    std::string content_type = "application/json";
};

struct HttpResponse {
    // Finished with a 2xx status and a whole body; false on any network or HTTP error.
    bool ok = false;
    long status = 0;  // 0 when no HTTP answer arrived
    std::string body;
    std::size_t bytes = 0;  // body bytes received
    std::string error;      // why it failed, short; empty when ok
    double seconds = 0.0;
    std::shared_ptr<const void> payload;  // what on_worker made
};

// Shared by the caller and the worker that runs it.
struct HttpRequest {
    std::string url;
    HttpOptions options;
    HttpResponse response;
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    bool traced = false;  // main thread only
};

class HttpClient {
public:
    static constexpr int kWorkers = 4;

    static std::unique_ptr<HttpClient> make_default() { return std::make_unique<HttpClient>(); }

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Done by http(engine): outcomes are traced at the end of each frame and when awaited.
    void attach(Engine& engine);

    // Trusts the certificates in this PEM file instead of the system's (a test's own authority).
    // Verification stays on.
    void set_ca_file(std::filesystem::path file);

    // Shortens every request's time-outs to at most these (tests of a stalling server); 0 leaves
    // a limit as the request asked.
    void cap_timeouts(long connect_ms, long total_ms);

    // Queues a GET (a POST when the options carry a body); the request runs as soon as a worker
    // is free.
    std::shared_ptr<HttpRequest> get(std::string url, HttpOptions options = {});

    // Writes the trace lines of requests finished since the last call (main thread).
    void trace_finished();

    [[nodiscard]] int in_flight() const { return in_flight_.load(); }

private:
    struct System;
    void worker_loop();
    void run(HttpRequest& request);

    Engine* engine_ = nullptr;
    std::unique_ptr<System> system_;
    std::filesystem::path ca_file_;
    long connect_cap_ms_ = 0;
    long total_cap_ms_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<HttpRequest>> queue_;
    std::vector<std::shared_ptr<HttpRequest>> started_;  // not yet traced as finished
    std::vector<std::thread> workers_;
    std::atomic<int> in_flight_{0};
    std::atomic<bool> stopping_{false};
};

[[nodiscard]] HttpClient& http(Engine& engine);

// What a routine awaits; resumes on the main thread once the request finished. Destroying it
// before then (the routine was stopped) abandons the request.
class HttpWait {
public:
    explicit HttpWait(std::shared_ptr<HttpRequest> request, HttpClient* client)
        : request_(std::move(request)), client_(client) {}
    HttpWait(HttpWait&& other) noexcept = default;
    HttpWait& operator=(HttpWait&&) = delete;
    ~HttpWait();

    bool await_ready() const noexcept { return request_->done.load(); }
    void await_suspend(Routine::Handle h);
    HttpResponse await_resume();

private:
    std::shared_ptr<HttpRequest> request_;
    HttpClient* client_;
};

[[nodiscard]] HttpWait http_get(Engine& engine, std::string url, HttpOptions options = {});

// Network text made fit for a log line: at most `max_chars` characters, control characters,
// quotes, backslashes and bytes outside ASCII written as \xNN, "..." when cut.
[[nodiscard]] std::string log_excerpt(std::string_view text, std::size_t max_chars = 120);

}  // namespace bv
