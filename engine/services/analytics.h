// The analytics service the game reports gameplay to, reached with analytics(engine): custom
// events (a name and named int or text parameters) and the standard store-opened event. Nothing
// is recorded before the player has given consent ("UserConsent" = 1, see AdService). After
// that every event goes to the trace (kind "analytics"), is appended as one JSON line to a file
// in the data folder (never more than `file_line_cap` lines: past it the oldest quarter is
// dropped; a line holds the event's name and parameters and nothing else), and, when an https
// endpoint is set, is sent in batches by
// POST through the engine's HTTP client, retried with a growing pause while the device is
// offline; at most `offline_cap` unsent events wait (besides a batch on its way), the oldest
// dropped first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bv {

class Engine;
struct HttpRequest;

using AnalyticsValue = std::variant<std::int32_t, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue, std::less<>>;

enum class StoreType { soft, hard };

struct AnalyticsEvent {
    // The custom event's name; "store_opened" for the standard event.
    std::string name;
    bool standard = false;
    AnalyticsParams params;

    bool operator==(const AnalyticsEvent&) const = default;
};

// {"event": name, "params": {...}} with "standard": true for the service's own events.
[[nodiscard]] std::string analytics_line(const AnalyticsEvent& event);
// One line of the events file read back; anything but an event as written above (a cut line, a
// foreign object, other value types, names or texts too long) is nullopt.
[[nodiscard]] std::optional<AnalyticsEvent> parse_analytics_line(std::string_view line);

struct AnalyticsOptions {
    std::size_t file_line_cap = 1000;
    std::size_t offline_cap = 200;
    std::size_t batch_size = 20;
    // The pause after a failed batch doubles from the first value up to the second (seconds of
    // unscaled time, so a paused game keeps its rhythm).
    double first_retry_seconds = 2.0;
    double max_retry_seconds = 300.0;
};

class AnalyticsService {
public:
    static constexpr std::size_t kMaxNameChars = 64;
    static constexpr std::size_t kMaxTextChars = 256;
    static constexpr std::size_t kMaxParams = 16;
    static constexpr std::size_t kMaxLineBytes = 4096;

    static std::unique_ptr<AnalyticsService> make_default() { return std::make_unique<AnalyticsService>(); }

    AnalyticsService();
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Done by analytics(engine): consent, the trace, the HTTP client and the frame hook.
    void attach(Engine& engine);

    void set_options(const AnalyticsOptions& options);
    [[nodiscard]] const AnalyticsOptions& options() const { return options_; }

    // The events file. What it holds is read back and checked: lines that are not events are
    // dropped, and the newest `file_line_cap` are kept (the file is rewritten when anything was
    // dropped). An empty path writes no file.
    void set_file(std::filesystem::path file);
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    // The lines the file holds now, oldest first.
    [[nodiscard]] const std::deque<std::string>& file_lines() const { return file_lines_; }

    // Where batches go: an https URL, or empty for no sending (events are then not kept for it).
    // Anything else is refused with a log line and leaves sending off.
    void set_endpoint(std::string url);
    [[nodiscard]] const std::string& endpoint() const { return endpoint_; }
    [[nodiscard]] bool endpoint_configured() const { return endpoint_configured_; }

    // Fire and forget.
    void custom_event(std::string_view name, AnalyticsParams params = {});
    void store_opened(StoreType type = StoreType::soft);

    // Events recorded in this run (after consent), oldest first; the last kKeptEvents at most
    // (a long session drops its oldest quarter).
    static constexpr std::size_t kKeptEvents = 1000;
    [[nodiscard]] const std::vector<AnalyticsEvent>& events() const { return events_; }
    // Events waiting to be sent, the batch on its way included.
    [[nodiscard]] std::size_t unsent() const { return pending_.size() + in_flight_.size(); }
    [[nodiscard]] int batches_sent() const { return batches_sent_; }
    [[nodiscard]] int failed_attempts() const { return failed_attempts_; }
    [[nodiscard]] std::size_t dropped_unsent() const { return dropped_unsent_; }

    // Once a frame (end of frame): finishes and starts batches.
    void pump();

private:
    struct System;
    void record(AnalyticsEvent event);
    void append_to_file(const std::string& line);
    void rewrite_file();
    void keep_within_offline_cap();
    [[nodiscard]] bool consent_given() const;

    Engine* engine_ = nullptr;
    std::unique_ptr<System> system_;
    AnalyticsOptions options_;
    std::filesystem::path file_;
    std::deque<std::string> file_lines_;
    bool file_failed_ = false;
    std::string endpoint_;
    bool endpoint_configured_ = false;
    std::vector<AnalyticsEvent> events_;
    std::deque<AnalyticsEvent> pending_;
    std::vector<AnalyticsEvent> in_flight_;
    std::shared_ptr<HttpRequest> request_;
    double next_attempt_ = 0.0;
    double retry_pause_ = 0.0;
    int batches_sent_ = 0;
    int failed_attempts_ = 0;
    std::size_t dropped_unsent_ = 0;
};

[[nodiscard]] AnalyticsService& analytics(Engine& engine);

// The events file inside a data folder.
[[nodiscard]] std::filesystem::path analytics_file(const std::filesystem::path& data_dir);

}  // namespace bv
