// What the game asks of the device it runs on: which kind of platform, the application
// identifier, network reachability, and the requests it makes (quit, screen sleep, frame rate,
// cursor lock), today's date. Settings keys "platform" (desktop/android/ios), "network" (not_reachable/
// via_carrier/via_lan), "utc_date" and "application_identifier" override the real answers, so tests and the
// harness can take the phone-only paths. Reach it through platform(engine).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bv {

class Engine;

enum class PlatformKind { desktop, android, ios };
[[nodiscard]] std::span<const std::string_view> enum_names(PlatformKind);

enum class NetworkReachability { not_reachable, via_carrier, via_lan };
[[nodiscard]] std::span<const std::string_view> enum_names(NetworkReachability);

enum class CursorLock { none, locked, confined };

// How the game asks the screen to stand; the desktop window keeps its shape and only records it.
enum class ScreenOrientation { landscape_left, portrait };

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

class Platform {
public:
    static constexpr std::string_view kDefaultIdentifier = "com.brenvale.game";
    // Screen sleep time-outs besides a number of seconds.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleep = -2;

    static std::unique_ptr<Platform> make_default() { return std::make_unique<Platform>(); }

    // Done by platform(engine); without an engine the overrides and the screen size are unknown.
    void attach(Engine& engine) { engine_ = &engine; }

    [[nodiscard]] std::string application_identifier() const;
    [[nodiscard]] PlatformKind kind() const;
    [[nodiscard]] bool is_mobile() const { return kind() != PlatformKind::desktop; }

    // Without the "network" setting: the probe, asked again at most once a second of real time.
    [[nodiscard]] NetworkReachability network_reachability();
    // Replaces the probe (tests; a phone backend asking the system).
    void set_reachability_probe(std::function<NetworkReachability()> probe);

    // Today's date on the device clock, in UTC. The setting "utc_date" ("2016-05-28") stands in
    // for the clock, so tests and the harness can set the day.
    [[nodiscard]] CalendarDate utc_date() const;

    void request_quit() { quit_requested_ = true; }
    [[nodiscard]] bool quit_requested() const { return quit_requested_; }

    // Seconds, or kNeverSleep / kSystemSleep.
    void set_sleep_timeout(int timeout) { sleep_timeout_ = timeout; }
    [[nodiscard]] int sleep_timeout() const { return sleep_timeout_; }

    // Frames per second the window should aim for; -1 for the platform's own pace.
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps < 0 ? -1 : fps; }
    [[nodiscard]] int target_frame_rate() const { return target_frame_rate_; }

    void set_screen_orientation(ScreenOrientation o) { orientation_ = o; }
    [[nodiscard]] ScreenOrientation screen_orientation() const { return orientation_; }

    void set_cursor_lock(CursorLock lock) { cursor_lock_ = lock; }
    [[nodiscard]] CursorLock cursor_lock() const { return cursor_lock_; }
    void set_cursor_visible(bool on) { cursor_visible_ = on; }
    [[nodiscard]] bool cursor_visible() const { return cursor_visible_; }

    [[nodiscard]] int screen_width() const;
    [[nodiscard]] int screen_height() const;

private:
    [[nodiscard]] std::optional<std::string> setting(std::string_view key) const;

    Engine* engine_ = nullptr;
    std::function<NetworkReachability()> probe_;
    std::optional<NetworkReachability> probed_;
    double probed_at_ = 0.0;
    bool quit_requested_ = false;
    int sleep_timeout_ = kSystemSleep;
    int target_frame_rate_ = -1;
    CursorLock cursor_lock_ = CursorLock::none;
    ScreenOrientation orientation_ = ScreenOrientation::landscape_left;
    bool cursor_visible_ = true;
};

[[nodiscard]] Platform& platform(Engine& engine);

// Reachable via LAN when some interface other than loopback is up and has an address; looks at
// the interfaces only, sends nothing.
[[nodiscard]] NetworkReachability probe_network_interfaces();

}  // namespace bv
