// A real HTTPS server on 127.0.0.1 for network tests and benchmarks (cpp-httplib over OpenSSL),
// with a certificate made for it on first use (openssl command line, a self-signed certificate
// for IP 127.0.0.1 that the client is told to trust). Routes are set per test: a body, a status,
// a redirect, a stall; GET and POST are answered alike. Never listens on anything but the loopback address.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <cstdint>

namespace bv::test {

struct Route {
    int status = 200;
    std::string body;
    std::string content_type = "text/plain";
    std::string location;      // a redirect when set (status 302)
    double stall_seconds = 0;  // waits this long (or until the server stops) before answering
};

class HttpsServer {
public:
    HttpsServer();
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    // "127.0.0.1:PORT"
    [[nodiscard]] std::string host() const;
    [[nodiscard]] std::string url(const std::string& path) const { return "https://" + host() + path; }
    // The certificate to trust (PEM).
    [[nodiscard]] static const std::filesystem::path& ca_file();

    void set(const std::string& path, Route route);
    // Answers every path without a route of its own.
    void set_fallback(Route route);
    void clear();

    // Paths asked for so far, in order of arrival.
    [[nodiscard]] std::vector<std::string> requests() const;
    // Bodies of the POST requests so far, in order of arrival (each also counts in requests()).
    [[nodiscard]] std::vector<std::string> posted() const;
    // Requests being answered right now (a stalled one counts until it answers).
    [[nodiscard]] int answering() const { return answering_.load(); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> answering_{0};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::unique_ptr<Route> fallback_;
    std::vector<std::string> requests_;
    std::vector<std::string> posted_;
};

// Routes by what they do.
[[nodiscard]] Route text_route(std::string body, std::string content_type = "text/plain");
[[nodiscard]] inline Route jpeg_route(std::string body) { return text_route(std::move(body), "image/jpeg"); }
[[nodiscard]] Route stall_route(double seconds);
[[nodiscard]] Route redirect_route(std::string location);

// A port on 127.0.0.1 where nothing listens (bound, then closed again).
[[nodiscard]] int closed_port();

// A small baseline JPEG, width x height, of one colour (TurboJPEG).
[[nodiscard]] std::string make_jpeg(int width, int height, std::uint8_t r = 200, std::uint8_t g = 40,
                                    std::uint8_t b = 40);
// The same file claiming another size in its frame header (the pixels stay as they were).
[[nodiscard]] std::string with_claimed_size(std::string jpeg, int width, int height);

}  // namespace bv::test
