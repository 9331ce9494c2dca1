/*
 * Sends gameplay events three ways: into the trace, into a file mirrored line by line in
 * file_lines_, and into pending_, the queue for the endpoint. Recording only queues; pump(), run
 * by a frame hook, moves events from pending_ to in_flight_, posts them, and reads the result in a
 * later frame. One request is out at a time, and a failed batch returns to the front of the queue,
 * so order survives retries. An engine must be attached before anything is recorded, because
 * consent is read from its settings. Options belong before the file, since loading trims to the
 * cap set at that moment.
 */
#include "engine/services/analytics.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>

#include "engine/core/codec.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/output_file.h"
#include "engine/services/ad_service.h"
#include "engine/services/http.h"

namespace bv {

namespace {

constexpr std::string_view kStoreOpened = "store_opened";
// The tail of a file grown past any sane size (written by something else) is all that is read.
constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

// Starting from an object rather than a null value makes an event without parameters come out as
// {}, which the parser requires. The visit keeps each value's own type, so an int stays a JSON
// number and a text stays a string.
OrderedJson params_json(const AnalyticsParams& params) {
    OrderedJson out = OrderedJson::object();
    for (const auto& entry : params) {
        const std::string& key = entry.first;
        std::visit([&](const auto& v) { out[key] = v; }, entry.second);
    }
    return out;
}

// The "standard" key is written only when true, and the parser refuses it with any other value, so
// each event has one written form.
OrderedJson event_json(const AnalyticsEvent& event) {
    OrderedJson j = {{"event", event.name}};
    if (event.standard) j["standard"] = true;
    j["params"] = params_json(event.params);
    return j;
}

// Shared by recording and reading back, so both hold events to the same limits. Sizes are in
// bytes, not characters: a name of 33 two-byte letters is 66 bytes and is refused. Empty names and
// empty keys are refused too.
bool fits(const AnalyticsEvent& event) {
    if (event.name.empty() || event.name.size() > AnalyticsService::kMaxNameChars) return false;
    if (event.params.size() > AnalyticsService::kMaxParams) return false;
    for (const auto& [key, value] : event.params) {
        if (key.empty() || key.size() > AnalyticsService::kMaxNameChars) return false;
        if (const auto* text = std::get_if<std::string>(&value); text && text->size() > AnalyticsService::kMaxTextChars)
            return false;
    }
    return true;
}

bool is_https_url(std::string_view url) { return url.rfind("https://", 0) == 0 && url.size() > 8; }

}  // namespace

std::string analytics_line(const AnalyticsEvent& event) {
    // Names and texts may hold any bytes the code gave them; invalid UTF-8 is replaced, not thrown.
    return event_json(event).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<AnalyticsEvent> parse_analytics_line(std::string_view line) {
    if (line.empty() || line.size() > AnalyticsService::kMaxLineBytes) return std::nullopt;
    // An event is an object of an object: anything nested deeper is not one.
    if (json_text_depth(line, 2) > 2) return std::nullopt;
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
    // tests for.
    const Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    for (const auto& [key, value] : j.items())
        if (key != "event" && key != "standard" && key != "params") return std::nullopt;
    AnalyticsEvent event;
    const auto name = j.find("event");
    if (name == j.end() || !name->is_string()) return std::nullopt;
    event.name = name->get<std::string>();
    if (const auto standard = j.find("standard"); standard != j.end()) {
        if (!standard->is_boolean() || !standard->get<bool>()) return std::nullopt;
        event.standard = true;
    }
    const auto params = j.find("params");
    if (params == j.end() || !params->is_object()) return std::nullopt;
    for (const auto& [key, value] : params->items()) {
        if (value.is_string()) {
            event.params.emplace(key, value.get<std::string>());
        } else if (value.is_number_unsigned()) {
            // JSON integers without a minus sign arrive as unsigned, and the library counts those
            // as integers too, so this branch has to come before the signed one. 2147483647 passes
            // and 2147483648 is refused, instead of wrapping to a negative value in the cast.
            const auto n = value.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
            event.params.emplace(key, static_cast<std::int32_t>(n));
        } else if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
            event.params.emplace(key, static_cast<std::int32_t>(n));
        } else {
            return std::nullopt;
        }
    }
    if (!fits(event)) return std::nullopt;
    return event;
}

// Passes the engine's end-of-frame call on to pump(). It holds a plain reference, which stays
// valid because the service owns this object and unregisters it before going away.
struct AnalyticsService::System : EngineSystem {
    explicit System(AnalyticsService& s) : service(s) {}
    void end_of_frame() override { service.pump(); }
    AnalyticsService& service;
};

AnalyticsService::AnalyticsService() = default;

AnalyticsService::~AnalyticsService() {
    // The worker may still hold the request through its shared_ptr; the flag tells it to give up,
    // and nothing here waits for it.
    if (request_) request_->cancelled = true;
    if (engine_ && system_) engine_->remove_system(system_.get());
}

void AnalyticsService::attach(Engine& engine) {
    // analytics(engine) comes through here on every call, so a repeat with the same engine must
    // not register a second hook.
    if (engine_ == &engine) return;
    // The old hook has to leave its engine before system_ is replaced below, which destroys it.
    if (engine_ && system_) engine_->remove_system(system_.get());
    engine_ = &engine;
    system_ = std::make_unique<System>(*this);
    engine.add_system(system_.get());
}

void AnalyticsService::set_options(const AnalyticsOptions& options) {
    options_ = options;
    // A cap and a batch size of at least 1 are needed: with a batch size of 0, pump() would post
    // empty batches and never shorten the queue. An offline_cap of 0 is allowed and drops each
    // event as soon as it is queued.
    options_.file_line_cap = std::max<std::size_t>(options_.file_line_cap, 1);
    options_.batch_size = std::max<std::size_t>(options_.batch_size, 1);
    // A lowered offline cap takes effect at once. A lowered file cap waits for the next append.
    keep_within_offline_cap();
}

void AnalyticsService::set_file(std::filesystem::path file) {
    file_ = std::move(file);
    file_lines_.clear();
    // A new path gets its own chance to warn, since file_failed_ silences repeated warnings.
    file_failed_ = false;
    if (file_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        log_warning("analytics: cannot read " + file_.string() + "; it is started afresh");
        rewrite_file();
        return;
    }
    bool dropped = false;
    const std::uintmax_t size = std::filesystem::file_size(file_, ec);
    if (!ec && size > kMaxFileBytes) {
        // The jump will usually land inside a line, so everything up to the next line break is
        // thrown away.
        in.seekg(static_cast<std::streamoff>(size - kMaxFileBytes));
        std::string partial;
        std::getline(in, partial);
        dropped = true;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (parse_analytics_line(line)) {
            file_lines_.push_back(line);
            // Loading slides a window over the file one line at a time, so exactly the newest
            // file_line_cap events remain, not three quarters of the cap as after an append.
            if (file_lines_.size() > options_.file_line_cap) {
                file_lines_.pop_front();
                dropped = true;
            }
        } else {
            dropped = true;
        }
    }
    if (dropped) rewrite_file();
}

void AnalyticsService::set_endpoint(std::string url) {
    // Set even for an empty or refused URL: it records that the endpoint was decided on, not that
    // sending is on.
    endpoint_configured_ = true;
    if (!url.empty() && !is_https_url(url)) {
        log_warning("analytics: the endpoint is not an https URL; nothing is sent");
        url.clear();
    }
    endpoint_ = std::move(url);
    // Events discarded here are not counted in dropped_unsent_. A batch already on its way is left
    // for pump() to settle.
    if (endpoint_.empty()) pending_.clear();
}

// With no engine attached, or no stored setting, the answer is no.
bool AnalyticsService::consent_given() const {
    return engine_ && engine_->settings().get_int(AdService::kConsentKey, 0) == 1;
}

void AnalyticsService::custom_event(std::string_view name, AnalyticsParams params) {
    record(AnalyticsEvent{std::string(name), false, std::move(params)});
}

void AnalyticsService::store_opened(StoreType type) {
    record(
        AnalyticsEvent{std::string(kStoreOpened), true, {{"store_type", type == StoreType::soft ? "soft" : "hard"}}});
}

// The consent check also proves engine_ is set, which the trace call relies on. Events recorded
// while no endpoint is set are not queued later when one is given.
void AnalyticsService::record(AnalyticsEvent event) {
    // Before consent nothing is kept, traced or sent.
    if (!consent_given()) return;
    if (!fits(event)) {
        log_warning("analytics: event '" + excerpt(event.name) + "' is too large; not recorded");
        return;
    }
    engine_->trace().emit("analytics", event_json(event));
    append_to_file(analytics_line(event));
    if (!endpoint_.empty()) {
        pending_.push_back(event);
        keep_within_offline_cap();
    }
    // The event is moved here, so this has to follow every other use of it.
    events_.push_back(std::move(event));
    // At 1001 events the oldest 250 go, leaving 751, so the costly shift of the vector happens
    // once in 250 events.
    if (events_.size() > kKeptEvents) events_.erase(events_.begin(), events_.begin() + kKeptEvents / 4);
}

void AnalyticsService::append_to_file(const std::string& line) {
    if (file_.empty()) return;
    // The mirror takes the line before the disk does, so a line whose write failed is still
    // written by the next rewrite.
    file_lines_.push_back(line);
    if (file_lines_.size() > options_.file_line_cap) {
        // The oldest quarter goes at once: a full file is rewritten once every cap / 4 events,
        // not on every event.
        const std::size_t keep = options_.file_line_cap - options_.file_line_cap / 4;
        while (file_lines_.size() > keep) file_lines_.pop_front();
        rewrite_file();
        return;
    }
    std::FILE* f = std::fopen(file_.c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here first.
    if (f && std::fclose(f) != 0) ok = false;
    // A line cut short by a full disk is dropped when the file is next read.
    if (!ok && !file_failed_) {
        file_failed_ = true;
        log_warning("analytics: cannot write " + file_.string());
    }
}

// Writes the whole mirror out again. A failure leaves file_lines_ untouched and shares
// file_failed_ with append_to_file(), so one file gives one warning for either kind of failure.
void AnalyticsService::rewrite_file() {
    try {
        OutputFile out(file_);
        for (const std::string& line : file_lines_) {
            out.write(line);
            out.write("\n");
        }
        out.commit();
    } catch (const OutputFileError& e) {
        if (!file_failed_) log_warning(std::string("analytics: ") + e.what());
        file_failed_ = true;
    }
}

void AnalyticsService::keep_within_offline_cap() {
    // The batch on its way is older than anything waiting; if it fails it comes back first and
    // is the first to go.
    while (pending_.size() > options_.offline_cap) {
        pending_.pop_front();
        ++dropped_unsent_;
    }
}

// First settles a finished request, then, in the same call, may start the next batch. While a
// request is out it returns early, so in_flight_ always belongs to that one request.
void AnalyticsService::pump() {
    if (!engine_) return;
    const double now = engine_->unscaled_time();
    if (request_) {
        if (!request_->done.load()) return;
        const HttpResponse response = request_->response;
        request_.reset();
        const long status = response.status;
        // Most 4xx answers are final. 408 (timeout) and 429 (too many requests) are passing
        // conditions, so they are retried, as are 5xx answers and failures with no status.
        const bool refused = !response.ok && status >= 400 && status < 500 && status != 408 && status != 429;
        if (response.ok || refused) {
            if (response.ok) {
                ++batches_sent_;
                // next_attempt_ needs no reset: it had already passed when this batch was started.
                retry_pause_ = 0.0;
                engine_->trace().emit("analytics", {{"delivery", "sent"}, {"events", in_flight_.size()}});
            } else {
                // The server will not take this batch however often it is asked.
                dropped_unsent_ += in_flight_.size();
                log_warning("analytics: the endpoint refused a batch (" + log_excerpt(response.error) + "); dropped");
                engine_->trace().emit("analytics",
                                      {{"delivery", "refused"}, {"events", in_flight_.size()}, {"status", status}});
            }
            in_flight_.clear();
        } else {
            ++failed_attempts_;
            // With the default options the pauses run 2, 4, 8 and so on to 256 seconds, then stay
            // at 300.
            retry_pause_ = retry_pause_ <= 0.0 ? options_.first_retry_seconds
                                               : std::min(retry_pause_ * 2.0, options_.max_retry_seconds);
            next_attempt_ = now + retry_pause_;
            engine_->trace().emit("analytics", {{"delivery", "failed"},
                                                {"events", in_flight_.size()},
                                                {"retry_in", retry_pause_},
                                                {"error", log_excerpt(response.error)}});
            // Sending was switched off meanwhile: nothing is kept for it.
            if (!endpoint_.empty()) pending_.insert(pending_.begin(), in_flight_.begin(), in_flight_.end());
            in_flight_.clear();
            // The returned batch can push the queue past its cap: 20 returned and 195 waiting make
            // 215, so with a cap of 200 the oldest 15 are dropped.
            keep_within_offline_cap();
        }
    }
    if (endpoint_.empty() || pending_.empty() || now < next_attempt_) return;
    OrderedJson batch = OrderedJson::array();
    // in_flight_ is empty here, because each outcome above clears it, so its size counts this
    // batch alone.
    while (!pending_.empty() && in_flight_.size() < options_.batch_size) {
        batch.push_back(event_json(pending_.front()));
        in_flight_.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    HttpOptions options;
    options.post_body =
        OrderedJson{{"events", std::move(batch)}}.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    // This limits the server's reply, not the posted batch.
    options.max_body_bytes = 64u << 10;
    request_ = http(*engine_).get(endpoint_, std::move(options));
}

AnalyticsService& analytics(Engine& engine) {
    AnalyticsService& service = engine.services().get<AnalyticsService>();
    service.attach(engine);
    return service;
}

std::filesystem::path analytics_file(const std::filesystem::path& data_dir) { return data_dir / "analytics.jsonl"; }

}  // namespace bv
