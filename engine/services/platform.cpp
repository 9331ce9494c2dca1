/*
 * Answers what the device is and can do. Platform kind, reachability and date each try a settings
 * override first, then fall back to the build target, a probe or the system clock; an override
 * that does not parse is logged and ignored. Reachability is cached between calls, and the engine
 * pointer set by the accessor is what gives access to the overrides and to real time.
 */
#include "engine/services/platform.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {

namespace {

// The order must match the enumerators, because an index found here is cast straight to the enum:
// "ios" sits at 2, which is PlatformKind::ios.
constexpr std::array<std::string_view, 3> kKindNames{"desktop", "android", "ios"};
constexpr std::array<std::string_view, 3> kReachabilityNames{"not_reachable", "via_carrier", "via_lan"};

constexpr double kProbeInterval = 1.0;

[[nodiscard]] PlatformKind built_kind() {
#if defined(__ANDROID__)
    return PlatformKind::android;
#elif defined(__APPLE__) && defined(BV_IOS)
    return PlatformKind::ios;
#else
    return PlatformKind::desktop;
#endif
}

template <class E, std::size_t N>
[[nodiscard]] std::optional<E> parse_name(const std::array<std::string_view, N>& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text) return static_cast<E>(i);
    return std::nullopt;
}

void warn_bad_setting(std::string_view key, const std::string& value) {
    log_warning("setting '" + std::string(key) + "' = \"" + value + "\" is not a known value; ignored");
}

}  // namespace

std::span<const std::string_view> enum_names(PlatformKind) { return kKindNames; }
std::span<const std::string_view> enum_names(NetworkReachability) { return kReachabilityNames; }

std::optional<std::string> Platform::setting(std::string_view key) const {
    if (!engine_ || !engine_->settings().has_key(key)) return std::nullopt;
    return engine_->settings().get_string(key);
}

std::string Platform::application_identifier() const {
    std::optional<std::string> id = setting("application_identifier");
    return id && !id->empty() ? *id : std::string(kDefaultIdentifier);
}

PlatformKind Platform::kind() const {
    if (std::optional<std::string> s = setting("platform")) {
        if (std::optional<PlatformKind> k = parse_name<PlatformKind>(kKindNames, *s)) return *k;
        warn_bad_setting("platform", *s);
    }
    return built_kind();
}

NetworkReachability Platform::network_reachability() {
    if (std::optional<std::string> s = setting("network")) {
        if (std::optional<NetworkReachability> r = parse_name<NetworkReachability>(kReachabilityNames, *s)) return *r;
        warn_bad_setting("network", *s);
    }
    const double now = engine_ ? engine_->unscaled_time() : 0.0;
    // Without an engine there is no clock to age the answer, so every call probes. With one, an
    // answer taken at 10.0 s is reused at 10.9 s and renewed at 11.0 s.
    if (!probed_ || !engine_ || now - probed_at_ >= kProbeInterval) {
        probed_ = probe_ ? probe_() : probe_network_interfaces();
        probed_at_ = now;
    }
    return *probed_;
}

CalendarDate Platform::utc_date() const {
    if (std::optional<std::string> s = setting("utc_date")) {
        CalendarDate d;
        char tail = 0;
        // The final %c catches trailing text: "2016-05-28" converts three fields and passes,
        // "2016-05-28x" converts four and is refused.
        if (std::sscanf(s->c_str(), "%4d-%2d-%2d%c", &d.year, &d.month, &d.day, &tail) == 3 && d.month >= 1 &&
            d.month <= 12 && d.day >= 1 && d.day <= 31)
            return d;
        warn_bad_setting("utc_date", *s);
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm counts years from 1900 and months from 0, so 116 and 4 become 2016 and 5.
    return CalendarDate{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

void Platform::set_reachability_probe(std::function<NetworkReachability()> probe) {
    probe_ = std::move(probe);
    // Forgetting the cached answer lets the new probe be asked at once, not after the interval.
    probed_.reset();
}

int Platform::screen_width() const { return engine_ ? engine_->screen_width() : EngineOptions{}.screen_width; }
int Platform::screen_height() const { return engine_ ? engine_->screen_height() : EngineOptions{}.screen_height; }

Platform& platform(Engine& engine) {
    Platform& p = engine.services().get<Platform>();
    // The service is created on first use without an engine, so it is attached on each access.
    p.attach(engine);
    return p;
}

NetworkReachability probe_network_interfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::not_reachable;
    bool up = false;
    for (const ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // An entry may carry no address, so the null test must come before the family is read.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
            continue;
        const int family = a->ifa_addr->sa_family;
        up = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    // The flags do not tell a carrier link from a LAN, so via_carrier comes only from the setting
    // or a replaced probe.
    return up ? NetworkReachability::via_lan : NetworkReachability::not_reachable;
}

}  // namespace bv
