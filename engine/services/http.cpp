/*
 * Runs HTTPS transfers on a small pool of worker threads while the caller polls a shared
 * HttpRequest. get() queues the request, worker_loop() takes it, run() fills in its response, and
 * the done flag then hands that response back. Until done is set, the response belongs to the
 * worker and must not be read. The mutex guards the queue and the CA path; tracing stays off the
 * workers, in get() and trace_finished(). The client has to be attached to an engine for anything
 * to be traced.
 */
#include "engine/services/http.h"

#include "engine/services/curl_library.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"

namespace bv {

namespace {

constexpr std::size_t kTracedUrlChars = 200;

// Lives on run()'s stack for the length of one transfer; both curl callbacks receive a pointer to
// it.
struct Transfer {
    HttpRequest* request;
    std::string body;
    bool too_large = false;
    const std::atomic<bool>* stopping;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body never grows past the limit; a body of exactly the
    // limit passes. The flag lets run() tell this abort from other write errors.
    if (t->body.size() + n > t->request->options.max_body_bytes) {
        t->too_large = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

// A nonzero result makes curl abort. curl also calls this while no data is moving, so a stalled
// transfer can still be cancelled or stopped at shutdown.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    return (t->request->cancelled.load() || t->stopping->load()) ? 1 : 0;
}

}  // namespace

struct HttpClient::System : EngineSystem {
    explicit System(HttpClient& c) : client(c) {}
    void end_of_frame() override { client.trace_finished(); }
    HttpClient& client;
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    {
        // The flag is set under the lock so that a worker between testing its condition and going
        // to sleep cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Requests still queued are dropped without being run, and their done flag is never set.
        queue_.clear();
    }
    wake_.notify_all();
    // Joined with the lock released, since a waking worker needs the mutex to see the flag.
    // Transfers under way end through on_progress().
    for (std::thread& t : workers_) t.join();
    if (engine_ && system_) engine_->remove_system(system_.get());
}

void HttpClient::attach(Engine& engine) {
    if (engine_ == &engine) return;
    // The engine was given a raw pointer to the old hook, so it is taken back before the object is
    // replaced.
    if (engine_ && system_) engine_->remove_system(system_.get());
    engine_ = &engine;
    system_ = std::make_unique<System>(*this);
    engine.add_system(system_.get());
}

void HttpClient::set_ca_file(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    ca_file_ = std::move(file);
}

// The caps apply to later get() calls and can only shorten a timeout: a cap of 3000 turns 10000
// into 3000 and leaves 2000 alone. Zero or less means no cap.
void HttpClient::cap_timeouts(long connect_ms, long total_ms) {
    connect_cap_ms_ = connect_ms;
    total_cap_ms_ = total_ms;
}

std::shared_ptr<HttpRequest> HttpClient::get(std::string url, HttpOptions options) {
    if (connect_cap_ms_ > 0) options.connect_timeout_ms = std::min(options.connect_timeout_ms, connect_cap_ms_);
    if (total_cap_ms_ > 0) options.total_timeout_ms = std::min(options.total_timeout_ms, total_cap_ms_);
    auto request = std::make_shared<HttpRequest>();
    request->url = std::move(url);
    request->options = options;
    if (engine_)
        engine_->trace().emit("http", {{"event", "request"}, {"url", log_excerpt(request->url, kTracedUrlChars)}});
    started_.push_back(request);
    // Counted before the pool is checked, so the new request is included. The first request finds
    // 0 workers against 1 in flight and starts one; a later request made when all is idle finds 1
    // against 1 and reuses it.
    ++in_flight_;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(request);
        if (workers_.size() < static_cast<std::size_t>(kWorkers) &&
            workers_.size() < static_cast<std::size_t>(in_flight_.load()))
            workers_.emplace_back([this] { worker_loop(); });
    }
    wake_.notify_one();
    return request;
}

void HttpClient::worker_loop() {
    for (;;) {
        std::shared_ptr<HttpRequest> request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping is tested before the queue, so shutdown does not wait for queued work.
            if (stopping_) return;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so other workers and get() are not held up by a slow transfer.
        run(*request);
        // Lowered before done is set, so a caller that sees done and at once starts another
        // request does not grow the pool needlessly.
        --in_flight_;
        // Must stay the last step: once it is true, other threads read the response.
        request->done = true;
    }
}

void HttpClient::run(HttpRequest& request) {
    const auto began = std::chrono::steady_clock::now();
    HttpResponse& out = request.response;
    // Catches a request cancelled while it was still queued, before any connection is made.
    if (request.cancelled) {
        out.error = "abandoned";
        return;
    }
    // Without libcurl the request fails as it would without a network.
    std::string why;
    const CurlFunctions* curl = curl_functions(&why);
    if (!curl) {
        out.error = why;
        return;
    }
    CURL* easy = curl->curl_easy_init();
    if (!easy) {
        out.error = "could not start a transfer";
        return;
    }
    // Copied under the lock, because set_ca_file() may change the path from another thread while
    // this worker runs.
    std::filesystem::path ca;
    {
        std::lock_guard lock(mutex_);
        ca = ca_file_;
    }
    Transfer transfer{&request, {}, false, &stopping_};
    char error_text[CURL_ERROR_SIZE] = {};
    curl->curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl->curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are held to https as well, so a server cannot move the transfer to another
    // protocol.
    curl->curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl->curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.options.max_redirects));
    curl->curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.empty()) curl->curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    curl->curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.options.connect_timeout_ms);
    curl->curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.options.total_timeout_ms);
    // Refuses early when the server announces a size over the limit. Replies with no announced
    // size are caught in on_body().
    curl->curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.options.max_body_bytes));
    // Keeps curl from using signals for its timeouts, which would not suit a process with several
    // threads.
    curl->curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl->curl_easy_setopt(easy, CURLOPT_USERAGENT, "Brenvale");
    curl->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
    curl->curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl->curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl->curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default; without this line on_progress() would never run and
    // cancelling would do nothing.
    curl->curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl->curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
    curl_slist* headers = nullptr;
    if (request.options.post_body) {
        const std::string& body = *request.options.post_body;
        // The explicit size lets the body hold zero bytes. curl does not copy the data, so it has
        // to outlive the transfer, which it does as part of the request's options.
        curl->curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl->curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        headers = curl->curl_slist_append(headers, ("Content-Type: " + request.options.content_type).c_str());
        // An empty value removes the header, so a larger post does not pause for the server's
        // go-ahead.
        headers = curl->curl_slist_append(headers, "Expect:");
        curl->curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    }

    const CURLcode code = curl->curl_easy_perform(easy);
    // Stays 0 when no reply arrived, which sets a network failure apart from an HTTP error.
    long status = 0;
    curl->curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl->curl_easy_cleanup(easy);
    curl->curl_slist_free_all(headers);

    out.status = status;
    // Taken before the body is moved out below, and also filled in for failed transfers.
    out.bytes = transfer.body.size();
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Tested before the general error, because an abort from on_body() would otherwise be reported
    // as a plain write error.
    if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        out.error = "body larger than " + std::to_string(request.options.max_body_bytes) + " bytes";
    } else if (code != CURLE_OK) {
        out.error = error_text[0] ? std::string(error_text) : std::string(curl->curl_easy_strerror(code));
    } else if (status < 200 || status > 299) {
        out.error = "HTTP status " + std::to_string(status);
    } else {
        out.ok = true;
        out.body = std::move(transfer.body);
        // The caller's check runs on this worker thread, before done is set. It can turn a good
        // reply into a failure, and any error text it leaves is kept.
        if (request.options.on_worker && !request.options.on_worker(out)) {
            out.ok = false;
            if (out.error.empty()) out.error = "the reply was refused";
        }
    }
}

// Logs each finished request once and lets go of it; unfinished ones stay for a later call. Runs
// at the end of the frame and also when a waiting routine resumes.
void HttpClient::trace_finished() {
    std::erase_if(started_, [this](const std::shared_ptr<HttpRequest>& r) {
        if (!r->done.load()) return false;
        if (!r->traced && engine_) {
            const HttpResponse& res = r->response;
            OrderedJson line = {{"event", "done"},
                                {"url", log_excerpt(r->url, kTracedUrlChars)},
                                {"status", res.status},
                                {"bytes", res.bytes},
                                {"ms", std::lround(res.seconds * 1000.0)}};
            if (!res.ok) line["error"] = log_excerpt(res.error);
            engine_->trace().emit("http", line);
        }
        r->traced = true;
        return true;
    });
}

HttpClient& http(Engine& engine) {
    HttpClient& client = engine.services().get<HttpClient>();
    client.attach(engine);
    return client;
}

// A wait destroyed before its request finished abandons the transfer, as no one is left to read
// the result.
HttpWait::~HttpWait() {
    if (request_ && !request_->done.load()) request_->cancelled = true;
}

void HttpWait::await_suspend(Routine::Handle h) {
    // The polling lambda holds its own shared_ptr, so it does not depend on this HttpWait object.
    std::shared_ptr<HttpRequest> r = request_;
    WaitUntil{[r] { return r->done.load(); }}.await_suspend(h);
}

HttpResponse HttpWait::await_resume() {
    // Traced first, so the "done" line comes before anything the resumed routine writes.
    if (client_) client_->trace_finished();
    return request_->response;
}

HttpWait http_get(Engine& engine, std::string url, HttpOptions options) {
    HttpClient& client = http(engine);
    return HttpWait(client.get(std::move(url), options), &client);
}

// Makes outside text fit for one log line: quotes, backslashes and bytes outside printable ASCII
// become \xNN, so a line break turns into \x0a. The limit counts input bytes, not output, and text
// of exactly max_chars gets no dots.
std::string log_excerpt(std::string_view text, std::size_t max_chars) {
    std::string out;
    out.reserve(std::min(text.size(), max_chars) + 8);
    std::size_t used = 0;
    for (char ch : text) {
        if (used >= max_chars) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            // Room for the backslash, the x, two digits and the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += ch;
        }
        ++used;
    }
    return out;
}

}  // namespace bv
