/*
 * Runs one scene without a window at a fixed time step, feeding it scripted input and optionally
 * writing a trace and a final JSON dump. An input file is parsed into a time-sorted list of
 * actions, which the frame loop consumes from the front as frame times reach them. Component types
 * and operations are checked while parsing, but object paths and tags are looked up when an action
 * is applied, because they depend on the live scene. Settings, content roots and the level are put
 * in place before the scene loads. Log lines from other threads are queued and reach the trace
 * when the main thread drains them.
 */
#include "app/harness.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/describe.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/output_file.h"
#include "engine/core/statics.h"
#include "engine/services/analytics.h"
#include "engine/services/platform.h"
#include "engine/world/ui/button.h"

namespace bv {
namespace {

// Real input files are a few kilobytes; the cap keeps a wrong path (a device, a huge file)
// from filling memory.
constexpr std::size_t kMaxInputFileBytes = std::size_t{16} << 20;
// A list of actions whose arguments are at most {"object": path}.
constexpr std::size_t kMaxInputDepth = 16;

// Looks at form only: one optional minus, then at least one digit. "-12" passes; "", "-", "+5" and
// "1.0" do not. Whether the number fits an int is left to the caller.
[[nodiscard]] bool is_int_text(std::string_view s) {
    if (s.starts_with('-')) s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---------------------------------------------------------------------------------------------
// Input files

class ActionReader {
public:
    // Keeps a reference to the JSON and a view of the source name, so both must outlive the
    // reader.
    ActionReader(const Json& j, std::string_view source, int index) : j_(j), source_(source), index_(index) {}

    // Never returning is what lets callers write "if (!v) fail(...)" and then dereference v
    // without an else. It uses just the source and index, so it works even when the action is not
    // an object.
    [[noreturn]] void fail(const std::string& reason) const {
        throw HarnessError(std::string(source_) + ": action " + std::to_string(index_) + ": " + reason);
    }

    // Typos in optional keys ("agr") would otherwise be ignored without a word.
    void allow_only(std::initializer_list<std::string_view> keys) const {
        // The list passed in must include "t" and the kind's own key as well as its arguments,
        // since those are keys of the same object.
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                fail("unexpected key \"" + excerpt(it.key()) + "\"");
    }

    // An absent key gives null, while a key holding JSON null gives a pointer to that null value;
    // read_arg treats the two alike. The pointer refers into the document and must not outlive it.
    [[nodiscard]] const Json* find(std::string_view key) const {
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }

    // For required keys. Integers and floats are both accepted, so "t": 2 and "t": 2.0 mean the
    // same time.
    [[nodiscard]] double number(std::string_view key) const {
        const Json* v = find(key);
        if (!v) fail("missing \"" + std::string(key) + "\"");
        if (!v->is_number()) fail("\"" + std::string(key) + "\" must be a number, got " + json_type_name(*v));
        double d = v->get<double>();
        // Times pass through here, and a NaN among them would break the ordering that the sort in
        // parse_input relies on.
        if (!std::isfinite(d)) fail("\"" + std::string(key) + "\" must be finite");
        return d;
    }

    [[nodiscard]] std::string string(std::string_view key) const {
        const Json* v = find(key);
        if (!v) fail("missing \"" + std::string(key) + "\"");
        if (!v->is_string()) fail("\"" + std::string(key) + "\" must be a string, got " + json_type_name(*v));
        std::string s = v->get<std::string>();
        if (s.empty()) fail("\"" + std::string(key) + "\" must not be empty");
        return s;
    }

    // A missing key returns the fallback without checking it against lo and hi, so the caller must
    // pass one that is in range.
    [[nodiscard]] int integer(std::string_view key, int fallback, int lo, int hi) const {
        const Json* v = find(key);
        if (!v) return fallback;
        if (!v->is_number_integer()) fail("\"" + std::string(key) + "\" must be an int, got " + json_type_name(*v));
        // Compares in 64 bits before narrowing, so 4294967297 is refused instead of wrapping to 1.
        // The unsigned branch tests just the upper bound, which requires lo to be no greater than
        // 0 and hi not to be negative. With 0 to 63, a finger of 64 fails in the first branch and
        // -1 in the second.
        bool fits = v->is_number_unsigned() ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                            : v->get<std::int64_t>() >= lo && v->get<std::int64_t>() <= hi;
        if (!fits)
            fail("\"" + std::string(key) + "\" must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        return v->get<int>();
    }

private:
    const Json& j_;
    std::string_view source_;
    int index_;
};

// The JSON type decides the argument type: true becomes a bool, 3 an int and 3.0 a float, so a
// script must write the decimal point when the receiver expects a float. A missing or null "arg"
// leaves the action's argument as it was constructed.
void read_arg(const ActionReader& r, InputAction& a) {
    const Json* v = r.find("arg");
    if (!v || v->is_null()) return;
    if (v->is_boolean()) {
        a.arg = Arg(v->get<bool>());
    } else if (v->is_number_integer()) {
        // Same widening as in ActionReader::integer: 2147483648 is reported as out of range here
        // rather than narrowed below.
        bool fits = v->is_number_unsigned() ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                                            : v->get<std::int64_t>() >= INT_MIN && v->get<std::int64_t>() <= INT_MAX;
        if (!fits) r.fail("\"arg\" " + json_excerpt(*v) + " is out of range for an int");
        a.arg = Arg(v->get<int>());
    } else if (v->is_number_float()) {
        double d = v->get<double>();
        // The limit lies just below the largest finite float, about 3.4028e38, so the cast that
        // follows cannot overflow.
        if (!std::isfinite(d) || std::fabs(d) > 3.4e38)
            r.fail("\"arg\" " + json_excerpt(*v) + " is out of range for a float");
        a.arg = Arg(static_cast<float>(d));
    } else if (v->is_string()) {
        a.arg = Arg(v->get<std::string>());
    } else if (v->is_array()) {
        // The size is tested first, which makes the three fixed indexes below valid. The elements
        // may mix integers and floats.
        if (v->size() != 3 || !std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_number(); }))
            r.fail("an array \"arg\" must be a 3-vector [x, y, z] of numbers");
        a.arg = Arg(Vec3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()));
    } else if (v->is_object()) {
        auto it = v->find("object");
        // The end test must come before it is dereferenced, and the size test refuses additional
        // keys beside "object".
        if (v->size() != 1 || it == v->end() || !it->is_string() || !it->get<std::string>().starts_with('/'))
            r.fail("an object \"arg\" must be {\"object\": \"/path\"}");
        // Only the path is kept. apply_send turns it into an object when the action falls due, as
        // the object may not exist before then.
        a.arg_object = it->get<std::string>();
    } else {
        r.fail("\"arg\" cannot be " + json_type_name(*v));
    }
}

// The prefix of "send" selects the target: "tag:Player" stores the text "Player" with the tag
// target, "type:Foo" stores "Foo", and a leading slash keeps the whole path.
void read_send(const ActionReader& r, InputAction& a) {
    r.allow_only({"t", "send", "message", "arg"});
    a.kind = InputAction::Kind::send;
    std::string target = r.string("send");
    a.message = r.string("message");
    read_arg(r, a);
    if (target.starts_with("tag:")) {
        a.target = InputAction::Target::tag;
        a.text = target.substr(4);
    } else if (target.starts_with("type:")) {
        a.target = InputAction::Target::type;
        a.text = target.substr(5);
        // Types and their operations are registered independently of the scene, so a misspelt name
        // can stop the run before it starts. Paths and tags have to wait for a live scene.
        const TypeInfo* info = TypeRegistry::instance().find(a.text);
        if (!info) r.fail("no component type named \"" + a.text + "\"");
        if (!info->handler(MessageId(a.message))) r.fail(a.text + " has no operation \"" + a.message + "\"");
    } else if (target.starts_with('/')) {
        a.target = InputAction::Target::path;
        a.text = target;
    } else {
        r.fail("\"send\" must be an object path (\"/HUD\"), \"tag:NAME\" or \"type:TypeName\", got \"" + target + "\"");
    }
    // Catches "tag:" with nothing after it, which leaves the text empty, and a bare "/", which has
    // the form of a path but no name.
    if (a.text.empty() || a.text == "/") r.fail("\"send\" names no object");
}

[[nodiscard]] InputAction read_action(const Json& j, std::string_view source, int index) {
    ActionReader r(j, source, index);
    // Must precede the key lookups, which make sense only on an object.
    if (!j.is_object()) r.fail("must be an object, got " + json_type_name(j));
    InputAction a;
    a.index = index;
    a.t = r.number("t");
    if (a.t < 0.0) r.fail("\"t\" must not be negative");

    static constexpr std::string_view kKinds[] = {"touch", "key", "scroll", "press", "send"};
    std::string_view kind;
    for (std::string_view k : kKinds) {
        // Exactly one kind key may be present, whatever its value. {"touch": "down", "key": "A"}
        // is refused as holding both, named in the order of kKinds rather than the order in the
        // file.
        if (!r.find(k)) continue;
        if (!kind.empty()) r.fail("holds both \"" + std::string(kind) + "\" and \"" + std::string(k) + "\"");
        kind = k;
    }
    if (kind.empty()) r.fail("unknown action (expected one of touch, key, scroll, press, send)");

    if (kind == "touch") {
        r.allow_only({"t", "touch", "finger", "x", "y"});
        std::string phase = r.string("touch");
        // Leaving out "finger" means finger 0, so single-touch scripts need not mention it.
        a.finger = r.integer("finger", 0, 0, 63);
        // A cancel has no position, so it returns before "x" and "y" are required. Both keys are
        // still allowed on it but are not read.
        if (phase == "cancel") {
            a.kind = InputAction::Kind::touch_cancel;
            return a;
        }
        if (phase == "down")
            a.kind = InputAction::Kind::touch_down;
        else if (phase == "move")
            a.kind = InputAction::Kind::touch_move;
        else if (phase == "up")
            a.kind = InputAction::Kind::touch_up;
        else
            r.fail("\"touch\" must be down, move, up or cancel, got \"" + phase + "\"");
        a.position = Vec2(static_cast<float>(r.number("x")), static_cast<float>(r.number("y")));
    } else if (kind == "key") {
        r.allow_only({"t", "key", "state"});
        a.text = r.string("key");
        std::string state = r.string("state");
        if (state == "down")
            a.kind = InputAction::Kind::key_down;
        else if (state == "up")
            a.kind = InputAction::Kind::key_up;
        else
            r.fail("\"state\" must be down or up, got \"" + state + "\"");
    } else if (kind == "scroll") {
        r.allow_only({"t", "scroll"});
        a.kind = InputAction::Kind::scroll;
        a.amount = static_cast<float>(r.number("scroll"));
    } else if (kind == "press") {
        r.allow_only({"t", "press"});
        a.kind = InputAction::Kind::press;
        a.text = r.string("press");
        // Checks just the form of the path; whether an object is there is known only when the
        // press is applied.
        if (!a.text.starts_with('/')) r.fail("\"press\" must be an object path such as \"/Canvas/Play\"");
    } else {
        read_send(r, a);
    }
    return a;
}

// ---------------------------------------------------------------------------------------------
// Applying input

[[nodiscard]] std::string action_name(const InputAction& a) { return "input action " + std::to_string(a.index); }

// The checks here affect logging alone: the message goes to the engine in every case. An inactive
// target is reported first, and then the lack of a handler is not mentioned.
void send_to_object(Engine& engine, GameObject& target, const InputAction& a, MessageId id) {
    bool answered = false;
    for (const auto& c : target.components())
        if (c->type().handler(id)) answered = true;
    // The engine drops such messages silently, as the game expects; a script author wants to know.
    if (!target.active_in_hierarchy())
        log_warning(action_name(a) + ": " + target.path() + " is inactive, so \"" + a.message + "\" is dropped");
    else if (!answered)
        log_warning(action_name(a) + ": no component of " + target.path() + " answers \"" + a.message + "\"");
    engine.send(target, id, a.arg);
}

// Returns the first match in the engine's object order, then in component order within an object.
// The match is on the address of the type descriptor, so a component counts only if its own
// descriptor is the one looked up. The component's enabled flag is not consulted. The object keeps
// ownership of the result.
[[nodiscard]] Component* first_active_of_type(const Engine& engine, const TypeInfo& type) {
    for (const auto& o : engine.objects()) {
        // Objects marked for destruction can still be in the list, so they are skipped explicitly.
        if (!o->active_in_hierarchy() || o->destroy_requested()) continue;
        for (const auto& c : o->components())
            if (&c->type() == &type) return c.get();
    }
    return nullptr;
}

// A target or argument that cannot be found is logged and the action skipped, without an
// exception, so the rest of the script still runs.
void apply_send(Engine& engine, const InputAction& a) {
    // Works on a copy because the action is const and its argument may need to be replaced by an
    // object found in the current scene.
    InputAction resolved = a;
    if (!a.arg_object.empty()) {
        // Resolved before the target, so a missing argument object prevents the send altogether
        // instead of delivering the message without its argument.
        GameObject* o = engine.find_path(a.arg_object);
        if (!o) {
            log_error(action_name(a) + ": no object at " + a.arg_object + " for the argument of \"" + a.message +
                      "\"; not sent");
            return;
        }
        resolved.arg = Arg(o);
    }
    MessageId id(a.message);
    // Path and tag targets send the message to a whole object; a type target calls the operation
    // on one component directly.
    switch (a.target) {
        case InputAction::Target::path: {
            GameObject* o = engine.find_path(a.text);
            if (!o) {
                log_error(action_name(a) + ": no object at " + a.text + " to send \"" + a.message + "\" to");
                return;
            }
            send_to_object(engine, *o, resolved, id);
            return;
        }
        case InputAction::Target::tag: {
            GameObject* o = engine.find_with_tag(a.text);
            if (!o) {
                log_error(action_name(a) + ": no active object tagged " + a.text + " to send \"" + a.message + "\" to");
                return;
            }
            send_to_object(engine, *o, resolved, id);
            return;
        }
        case InputAction::Target::type: {
            // The action carries the type's name, not its descriptor, so the lookup is repeated.
            // The null test also covers actions that were not built by parse_input.
            const TypeInfo* info = TypeRegistry::instance().find(a.text);
            Component* c = info ? first_active_of_type(engine, *info) : nullptr;
            if (!c) {
                log_error(action_name(a) + ": no active object carries " + a.text + " to call \"" + a.message +
                          "\" on");
                return;
            }
            // A refused argument is logged by the engine itself.
            (void)engine.call(*c, id, resolved.arg);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Log lines into the trace

// Lines logged on other threads (background scene loading) wait for the main thread, since the
// trace is written only there.
class LogRoute {
public:
    // Must be built on the thread that steps the engine, since that thread is remembered as the
    // main one, and after the trace is opened, since enabled() is asked just once. With no trace,
    // no sink is added and sink_ stays at -1.
    explicit LogRoute(Engine& engine) : engine_(engine), main_(std::this_thread::get_id()) {
        if (!engine.trace().enabled()) return;
        sink_ = add_log_sink([this](const LogLine& line) {
            if (std::this_thread::get_id() == main_) {
                emit(line);
                return;
            }
            std::lock_guard lock(mutex_);
            pending_.push_back(line);
        });
    }
    // Unregisters the callback before the mutex and queue it uses are destroyed.
    ~LogRoute() {
        if (sink_ >= 0) remove_log_sink(sink_);
    }
    // The registered callback captures this object's address, so a copy would not be the one
    // receiving lines, yet it would remove the same sink when destroyed.
    LogRoute(const LogRoute&) = delete;
    LogRoute& operator=(const LogRoute&) = delete;

    // Call on the main thread. The queue is swapped out under the lock and written after it is
    // released, so threads that log do not wait for trace output. Queued lines keep their order
    // among themselves but appear in the trace where the drain happens, not where they were
    // logged.
    void drain() {
        std::vector<LogLine> lines;
        {
            std::lock_guard lock(mutex_);
            lines.swap(pending_);
        }
        for (const LogLine& l : lines) emit(l);
    }

private:
    void emit(const LogLine& line) {
        // Indexed by the numeric value of the log level, so the order here must follow the order
        // of that enumeration.
        static constexpr const char* kLevels[] = {"info", "warning", "error"};
        engine_.trace().emit("log", {{"text", line.text}, {"level", kLevels[static_cast<int>(line.level)]}});
    }

    Engine& engine_;
    std::thread::id main_;
    int sink_ = -1;
    std::mutex mutex_;
    std::vector<LogLine> pending_;
};

[[nodiscard]] OrderedJson vec3_json(const Vec3& v) { return OrderedJson::array({v.x, v.y, v.z}); }

// Stored text is whatever was written (--set-string takes any bytes): bytes that are not UTF-8
// are shown as \xNN so that the dump stays valid JSON and says what is stored.
[[nodiscard]] std::string escaped_utf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Sequence length taken from the lead byte. Zero marks bytes that cannot start a
        // character: continuation bytes 80 to BF, C0 and C1, which would only give overlong forms,
        // and F5 upwards.
        std::size_t n = c < 0x80                   ? 1
                        : (c >= 0xc2 && c <= 0xdf) ? 2
                        : (c >= 0xe0 && c <= 0xef) ? 3
                        : (c >= 0xf0 && c <= 0xf4) ? 4
                                                   : 0;
        // Checked before the loop reads ahead, so a sequence cut off at the end of the text is
        // escaped rather than read past.
        bool ok = n > 0 && i + n <= text.size();
        for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (ok && n == 3) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            // After E0 a second byte below A0 would be an overlong form, and after ED one from A0
            // up would encode a surrogate; UTF-8 permits neither.
            ok = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0);
        }
        if (ok && n == 4) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            // After F0 a second byte below 90 is overlong, and after F4 one from 90 up lies beyond
            // U+10FFFF.
            ok = !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);
        }
        if (ok) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Escapes one byte and resumes at the next, so valid text after a bad byte survives.
            // The bytes C3 28 give "\xC3(": C3 lacks its continuation byte, then 28 is read again
            // as plain ASCII.
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        }
    }
    return out;
}

[[nodiscard]] OrderedJson setting_json(const SettingValue& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    if (const float* f = std::get_if<float>(&v)) return *f;
    return escaped_utf8(std::get<std::string>(v));
}

// The held alternative picks the setter, so the type chosen when the assignment was parsed is the
// type stored.
void write_setting(Engine& engine, const SettingOverride& s) {
    if (const int* i = std::get_if<int>(&s.value))
        engine.settings().set_int(s.key, *i);
    else if (const float* f = std::get_if<float>(&s.value))
        engine.settings().set_float(s.key, *f);
    else
        engine.settings().set_string(s.key, std::get<std::string>(s.value));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

SettingValue parse_setting_value(std::string_view text) {
    // Tries int, then float if there is a dot, and otherwise keeps the text. "7" is an int and
    // "0.5" a float, while "1e3" stays a string for lack of a dot, and "1.2.3" does too because
    // conversion stops before the second dot.
    const char* end = text.data() + text.size();
    if (is_int_text(text)) {
        int value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // Text of integer form that does not fit, such as 2147483648, is an error; it does not
        // fall back to a string.
        if (ec == std::errc::result_out_of_range || ptr != end)
            throw HarnessError("the value " + excerpt(text) + " is out of range for an int");
        return value;
    }
    if (text.find('.') != std::string_view::npos) {
        float value = 0.0f;
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // Requires the whole text to be a number: "1.0e99" is refused as too large, but "1.0e99x"
        // is ordinary text and falls through to the string below.
        if (ptr == end && ec == std::errc::result_out_of_range)
            throw HarnessError("the value " + excerpt(text) + " is out of range for a float");
        if (ptr == end && ec == std::errc() && std::isfinite(value)) return value;
    }
    return std::string(text);
}

SettingOverride parse_setting_assignment(std::string_view text, bool always_string) {
    // Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c". "a=" is accepted
    // with an empty string as its value, while "=b" is refused for having no key. With
    // always_string, a value such as "7" remains text.
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0)
        throw HarnessError("expected key=value, got \"" + excerpt(text) + "\"");
    std::string_view key = text.substr(0, eq);
    std::string_view value = text.substr(eq + 1);
    return SettingOverride{std::string(key),
                           always_string ? SettingValue(std::string(value)) : parse_setting_value(value)};
}

std::vector<InputAction> parse_input(const Json& doc, std::string_view source) {
    if (!doc.is_array())
        throw HarnessError(std::string(source) + ": expected a list of actions, got " + json_type_name(doc));
    std::vector<InputAction> actions;
    actions.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) actions.push_back(read_action(doc[i], source, static_cast<int>(i)));
    // Stability matters: actions with the same time keep their file order, so a touch down and up
    // written at one instant are not swapped.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const InputAction& a, const InputAction& b) { return a.t < b.t; });
    return actions;
}

std::vector<InputAction> load_input_file(const std::string& path) {
    std::error_code ec;
    // The error code overload does not throw for a missing path; that case goes on to the open
    // below and is reported there. Folders are tested separately because some systems let a stream
    // open them.
    if (std::filesystem::is_directory(path, ec)) throw HarnessError("the input file " + path + " is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HarnessError("cannot read the input file " + path);
    // Read in pieces up to the cap, so that an endless source (/dev/zero) is refused, not drained.
    std::string text;
    char buffer[64 * 1024];
    // The final short read sets the stream's fail state, yet its bytes are still appended through
    // gcount(). The text can pass the cap by at most one buffer before the loop ends.
    while (in && text.size() <= kMaxInputFileBytes) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // Tests bad() and not the stream as a whole, because reaching the end of the file also sets
    // the fail bit.
    if (in.bad()) throw HarnessError("cannot read the input file " + path);
    if (text.size() > kMaxInputFileBytes)
        throw HarnessError("the input file " + path + " is larger than " + std::to_string(kMaxInputFileBytes >> 20) +
                           " MB");
    Json doc;
    try {
        doc = parse_json_text(text, path, kMaxInputDepth);
    } catch (const ContentError& e) {
        // Rethrown as HarnessError so that malformed JSON and malformed actions reach the caller
        // as the same type.
        throw HarnessError(std::string(e.what()));
    }
    return parse_input(doc, path);
}

// Touches, keys and scrolling go to the engine's input object, whereas press and send act on scene
// objects right away, before the frame is stepped.
void apply_input_action(Engine& engine, const InputAction& a) {
    Input& input = engine.input();
    switch (a.kind) {
        case InputAction::Kind::touch_down: input.touch_down(a.finger, a.position); return;
        case InputAction::Kind::touch_move: input.touch_move(a.finger, a.position); return;
        case InputAction::Kind::touch_up: input.touch_up(a.finger, a.position); return;
        case InputAction::Kind::touch_cancel: input.touch_cancel(a.finger); return;
        case InputAction::Kind::key_down: input.key_down(a.text); return;
        case InputAction::Kind::key_up: input.key_up(a.text); return;
        case InputAction::Kind::scroll: input.scroll(a.amount); return;
        case InputAction::Kind::press: {
            GameObject* o = engine.find_path(a.text);
            if (!o) {
                log_error(action_name(a) + ": no object at " + a.text + " to press");
                return;
            }
            // press_button says why in its own line.
            if (!press_button(engine, *o)) log_error(action_name(a) + ": " + a.text + " was not pressed");
            return;
        }
        case InputAction::Kind::send: apply_send(engine, a); return;
    }
}

OrderedJson dump_state(Engine& engine) {
    OrderedJson out;
    out["frame"] = engine.frame_count();
    out["time"] = engine.time();
    out["time_scale"] = Engine::time_scale();
    out["scene"] = engine.scene_name();
    OrderedJson objects = OrderedJson::array();
    for (const auto& o : engine.objects()) {
        // Leaves out objects awaiting destruction even though the engine still lists them.
        if (o->destroy_requested()) continue;
        OrderedJson j;
        j["path"] = o->path();
        j["name"] = o->name();
        j["tag"] = o->tag();
        j["layer"] = o->layer();
        j["active"] = o->active_self();
        j["active_in_hierarchy"] = o->active_in_hierarchy();
        j["position"] = vec3_json(o->transform().position());
        j["rotation_euler"] = vec3_json(to_euler(o->transform().rotation()));
        OrderedJson components = OrderedJson::array();
        for (const auto& c : o->components()) {
            OrderedJson cj;
            cj["type"] = c->type().name();
            cj["enabled"] = c->enabled();
            // The field table belongs to the type, so the component is passed in as the instance
            // to read from.
            cj["fields"] = OrderedJson(c->type().fields().write_all(c.get()));
            components.push_back(std::move(cj));
        }
        j["components"] = std::move(components);
        objects.push_back(std::move(j));
    }
    out["objects"] = std::move(objects);
    out["statics"] = OrderedJson(dump_process_statics());
    OrderedJson settings = OrderedJson::object();
    // Keys are escaped as well as values, since they too can come from the command line as
    // arbitrary bytes.
    for (const auto& [key, value] : engine.settings().store().all()) settings[escaped_utf8(key)] = setting_json(value);
    out["settings"] = std::move(settings);
    return out;
}

// Returns a reference to one process-wide function, so assigning to the result installs a hook for
// later runs. It must be installed before prepare_run reads it.
std::function<void(int)>& level_hook() {
    static std::function<void(int)> hook = [](int level) {
        log_warning("--level " + std::to_string(level) +
                    ": no level hook is installed, so the shared level number is left as it is");
    };
    return hook;
}

// The order matters: the settings store comes first because the later steps read and write it, and
// overrides are written before the level hook is called, so the hook can see them.
void prepare_run(Engine& engine, const HarnessOptions& options) {
    // With memory settings no data folder is chosen and no analytics file is set.
    if (options.memory_settings) {
        engine.services().set<SettingsStore>(make_memory_settings());
    } else {
        std::filesystem::path dir = options.data_dir ? *options.data_dir : default_data_dir();
        try {
            engine.services().set<SettingsStore>(open_sqlite_settings(settings_file(dir)));
        } catch (const std::runtime_error& e) {
            throw HarnessError(std::string("cannot open the settings store: ") + e.what());
        }
        analytics(engine).set_file(analytics_file(dir));
    }
    // The flag is also written to the store, so with a stored data folder a later run without the
    // option takes the branch below and is a development build again.
    if (options.dev) {
        set_dev_build(true);
        engine.settings().set_int("dev_build", 1);
    } else if (engine.settings().get_int("dev_build", 0) == 1) {
        set_dev_build(true);
    }
    {
        // The extra braces end the batch right after the last override, before content roots are
        // added and the level hook runs.
        const SettingsBatch overrides = engine.settings().batch();
        for (const SettingOverride& s : options.settings) write_setting(engine, s);
    }
    for (const std::filesystem::path& root : options.content_roots) {
        if (!std::filesystem::is_directory(root)) throw HarnessError("no content folder at " + root.string());
        engine.services().get<Content>().add_root(root);
    }
    if (options.level) {
        // The default hook is not empty, so this test fails only if an empty function was
        // assigned; calling one would throw.
        if (std::function<void(int)>& hook = level_hook())
            hook(*options.level);
        else
            log_warning("--level given but the level hook is empty; ignored");
    }
}

// Options and the input file are checked before the engine is created, so mistakes in them fail
// without loading a scene.
HarnessResult run_harness(const HarnessOptions& options, const HarnessHooks& hooks) {
    if (options.scene.empty()) throw HarnessError("no scene given (--scene NAME)");
    // Written as a negated comparison so that NaN is refused too; the second test excludes
    // infinity.
    if (!(options.fps > 0.0) || !std::isfinite(options.fps)) throw HarnessError("the frame rate must be positive");
    // Zero is allowed: the scene is loaded and can be dumped without a single step.
    if (options.frames < 0) throw HarnessError("the number of frames must not be negative");

    std::vector<InputAction> actions;
    if (!options.input_file.empty()) actions = load_input_file(options.input_file);

    // Opened before the run so that an unwritable path fails at once, not after a long run;
    // the file takes its place only when the run has finished and everything is written.
    OutputFile dump;
    if (!options.dump_file.empty()) {
        try {
            dump = OutputFile(options.dump_file);
        } catch (const OutputFileError& e) {
            throw HarnessError(std::string("the dump file: ") + e.what());
        }
    }

    if (options.screen_width <= 0 || options.screen_height <= 0) throw HarnessError("the screen size must be positive");
    EngineOptions engine_options;
    engine_options.seed = options.seed;
    engine_options.screen_width = options.screen_width;
    engine_options.screen_height = options.screen_height;
    Engine engine(engine_options);
    if (!options.trace_file.empty()) {
        try {
            engine.trace().open_file(options.trace_file);
        } catch (const std::runtime_error& e) {
            throw HarnessError(e.what());
        }
    }
    // Declared after the engine so that it is destroyed first, while the trace it writes to still
    // exists, and before prepare_run so that lines logged during setup are recorded.
    LogRoute log_route(engine);

    prepare_run(engine, options);

    SceneManager& scenes = SceneManager::of(engine);
    // A background load must switch on the same frame every run, whatever the threads do.
    scenes.set_wait_for_background_loads(true);
    scenes.load_scene_now(options.scene);
    log_route.drain();

    const double dt = 1.0 / options.fps;
    std::size_t next = 0;
    for (std::int64_t k = 1; k <= options.frames; ++k) {
        // Frame k ends at real time k / fps; its input is everything due by then.
        const double frame_time = static_cast<double>(k) / options.fps;
        // Frame time is computed from k rather than summed, so rounding does not build up, and the
        // small margin admits actions that land on a frame boundary. At 60 fps an action at 0.5 is
        // applied before frame 30, one at 0.51 before frame 31, and one at 0 before frame 1.
        while (next < actions.size() && actions[next].t <= frame_time + 1e-9)
            apply_input_action(engine, actions[next++]);
        if (hooks.before_frame) hooks.before_frame(engine);
        engine.step(dt);
        log_route.drain();
        // Returning false stops the run after the current frame; an absent hook means carry on.
        if (hooks.after_frame && !hooks.after_frame(engine)) break;
        // Quitting ends the run as it ends the windowed game.
        if (platform(engine).quit_requested()) {
            log_info("the game quit after frame " + std::to_string(k));
            log_route.drain();
            break;
        }
    }
    // Also reached after an early break, so actions left over when the game quits are counted
    // here.
    if (next < actions.size())
        log_warning(std::to_string(actions.size() - next) +
                    " input actions are timed after the end of the run and were not applied");
    log_route.drain();
    // Runs before the dump is taken, so changes this hook makes show up in it.
    if (hooks.after_frames) {
        hooks.after_frames(engine);
        log_route.drain();
    }

    if (dump.is_open()) {
        // Object names and field values are not escaped as settings are; the replace handler
        // substitutes bytes that are not UTF-8 where the default would throw.
        dump.write(dump_state(engine).dump(2, ' ', false, OrderedJson::error_handler_t::replace) + '\n');
        try {
            // An exception anywhere earlier skips this call, so the dump file is put in place only
            // by a completed run.
            dump.commit();
        } catch (const OutputFileError& e) {
            throw OutputFileError(std::string("the dump file: ") + e.what());
        }
    }
    try {
        // Finished last, and a failure here is reported as an output error, unlike the failure to
        // open the trace, which is a HarnessError.
        engine.trace().finish();
    } catch (const std::runtime_error& e) {
        throw OutputFileError(e.what());
    }
    return HarnessResult{engine.frame_count(), engine.time(), engine.scene_name()};
}

}  // namespace bv
