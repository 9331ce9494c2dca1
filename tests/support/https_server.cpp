/*
 * Serves canned answers over TLS from a background thread while the test changes them from its
 * own. One handler takes GET and POST alike: it logs the request and copies the matching route
 * under mutex_, then stalls and answers without the lock. The atomics answering_ and stopping_ are
 * used outside that lock, the second to let the destructor cut stalls short. The certificate is
 * made once per process and shared by its servers. The free functions at the end build routes,
 * find an unused port and make JPEG data.
 */
#include "support/https_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace bv::test {

namespace {

// Writes key.pem and cert.pem into a folder named after the process id, so test processes running
// side by side keep separate files. Throws if openssl fails.
std::filesystem::path make_certificate() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bv_https_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path key = dir / "key.pem";
    const std::filesystem::path cert = dir / "cert.pem";
    // Clients reach the server by IP address, so the address must be in subjectAltName for host
    // verification to pass. CA:TRUE lets this self-signed certificate serve as its own trust
    // anchor.
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
        " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
        " -addext basicConstraints=critical,CA:TRUE"
        " -keyout '" +
        key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(cert))
        throw std::runtime_error("could not make a test certificate with openssl");
    return dir;
}

// Made once per process and removed again when it ends.
struct CertDir {
    std::filesystem::path path = make_certificate();
    ~CertDir() {
        // The error_code overload reports a failed removal without throwing, which in a destructor
        // would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& cert_dir() {
    // Built on the first call, even if several threads arrive together, and destroyed at normal
    // process exit. If making the certificate throws, the next call tries again.
    static const CertDir dir;
    return dir.path;
}

}  // namespace

struct HttpsServer::Impl {
    Impl() : server((cert_dir() / "cert.pem").c_str(), (cert_dir() / "key.pem").c_str()) {}
    httplib::SSLServer server;
};

const std::filesystem::path& HttpsServer::ca_file() {
    static const std::filesystem::path file = cert_dir() / "cert.pem";
    return file;
}

// Each check that throws comes before the thread starts, so a failed construction leaves no
// running thread behind.
HttpsServer::HttpsServer() : impl_(std::make_unique<Impl>()) {
    httplib::SSLServer& s = impl_->server;
    if (!s.is_valid()) throw std::runtime_error("the test HTTPS server could not load its certificate");
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
        ++answering_;
        Route route;
        bool found = false;
        {
            // The lock covers only the log and the lookup. Because the route is copied, a stalled
            // request does not hold up set() or other requests, and a later clear() does not alter
            // its answer.
            std::lock_guard lock(mutex_);
            requests_.push_back(req.path);
            if (req.method == "POST") posted_.push_back(req.body);
            // An exact path wins over the fallback; with neither, the answer is a 404.
            if (auto it = routes_.find(req.path); it != routes_.end()) {
                route = it->second;
                found = true;
            } else if (fallback_) {
                route = *fallback_;
                found = true;
            }
        }
        if (!found) {
            res.status = 404;
            --answering_;
            return;
        }
        // Sleeps in 5 ms steps rather than once, so that stopping_ is noticed soon. With
        // stall_seconds at 0 the loop ends at once.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(route.stall_seconds);
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A location takes precedence: the route's status, body and content type are then ignored.
        if (!route.location.empty()) {
            res.set_redirect(route.location);
        } else {
            res.status = route.status;
            res.set_content(route.body, route.content_type.c_str());
        }
        --answering_;
    };
    s.Get(".*", answer);
    s.Post(".*", answer);
    // The system picks a free port. Binding here, before the thread starts, means port_ is fixed
    // by the time anyone can call host() or url().
    port_ = s.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test HTTPS server could not bind 127.0.0.1");
    thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
    // Ready once it accepts.
    for (int i = 0; i < 200 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

HttpsServer::~HttpsServer() {
    // Set before stop() and join(), so stalled handlers leave their wait loop; otherwise the join
    // could last as long as the longest stall.
    stopping_ = true;
    impl_->server.stop();
    // The thread uses impl_, and handlers use the other members, so it must end before they are
    // destroyed.
    if (thread_.joinable()) thread_.join();
}

std::string HttpsServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

void HttpsServer::set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

void HttpsServer::set_fallback(Route route) {
    std::lock_guard lock(mutex_);
    fallback_ = std::make_unique<Route>(std::move(route));
}

// Forgets the routes and the fallback but keeps the logs, so requests() and posted() still cover
// the time before the call.
void HttpsServer::clear() {
    std::lock_guard lock(mutex_);
    routes_.clear();
    fallback_.reset();
}

// Returns a copy, since handlers may append to the log as soon as the lock is released.
std::vector<std::string> HttpsServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> HttpsServer::posted() const {
    std::lock_guard lock(mutex_);
    return posted_;
}

Route text_route(std::string body, std::string content_type) {
    Route r;
    r.body = std::move(body);
    r.content_type = std::move(content_type);
    return r;
}

// Once the wait is over this answers with the Route defaults: status 200 and an empty body.
Route stall_route(double seconds) {
    Route r;
    r.stall_seconds = seconds;
    return r;
}

Route redirect_route(std::string location) {
    Route r;
    r.location = std::move(location);
    return r;
}

// Binding to port 0 makes the system choose a free port, and getsockname writes that choice back
// into `addr`.
int closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

std::string make_jpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Three bytes per pixel with no row padding: a 4 x 2 image takes 24 bytes. The cast makes the
    // multiplication run in size_t rather than int.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    tjhandle h = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Pitch 0 means tightly packed rows. As `out` starts out null, TurboJPEG allocates the buffer,
    // which is why tjFree releases it after the bytes are copied.
    const int rc = tjCompress2(h, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_444, 90, 0);
    std::string jpeg = rc == 0 ? std::string(reinterpret_cast<char*>(out), size) : std::string();
    tjFree(out);
    tjDestroy(h);
    if (jpeg.empty()) throw std::runtime_error("could not make a test JPEG");
    return jpeg;
}

std::string with_claimed_size(std::string jpeg, int width, int height) {
    // The baseline frame header: FF C0, length (2), precision (1), height (2), width (2).
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        // The casts matter where char is signed: there the byte 0xff reads as -1 and would never
        // equal 0xff.
        if (static_cast<unsigned char>(jpeg[i]) == 0xff && static_cast<unsigned char>(jpeg[i + 1]) == 0xc0) {
            // Sizes are stored high byte first: a height of 5000 (0x1388) becomes 0x13, then 0x88.
            // Only the low 16 bits fit, so 65536 would be written as 0.
            jpeg[i + 5] = static_cast<char>((height >> 8) & 0xff);
            jpeg[i + 6] = static_cast<char>(height & 0xff);
            jpeg[i + 7] = static_cast<char>((width >> 8) & 0xff);
            jpeg[i + 8] = static_cast<char>(width & 0xff);
            return jpeg;
        }
    }
    throw std::runtime_error("no frame header in the test JPEG");
}

}  // namespace bv::test
