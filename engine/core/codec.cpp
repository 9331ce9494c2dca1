/*
 * Turns JSON text into checked values and reports refusals as ContentError with short, printable
 * messages. parse_json_text() measures nesting before it parses, and on a number too large for a
 * double it runs a second pass to find where that number sits. The number readers and the codecs
 * for rotations and object references work on the parsed values. Their messages quote input
 * through json_type_name() and json_excerpt(), which end in excerpt(), so a huge or garbled value
 * cannot flood an error.
 */
#include "engine/core/codec.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace bv {

// Phrased to follow "expected ..., got": scalars bring their value along, containers only their
// kind. The default covers binary and discarded values.
std::string json_type_name(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an int (" + json_excerpt(j) + ")";
        case Json::value_t::number_float: return "a number (" + json_excerpt(j) + ")";
        case Json::value_t::string: return "a string (" + json_excerpt(j) + ")";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

namespace {

// Length of the UTF-8 sequence starting at text[i] when it is well formed, else 0.
std::size_t utf8_length(std::string_view text, std::size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the
    // comparisons below.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    // Bytes 0x80 to 0xc1 and above 0xf4 cannot start a sequence: they are continuations, overlong
    // leads or beyond Unicode.
    std::size_t n = c < 0x80                   ? 1
                    : (c >= 0xc2 && c <= 0xdf) ? 2
                    : (c >= 0xe0 && c <= 0xef) ? 3
                    : (c >= 0xf0 && c <= 0xf4) ? 4
                                               : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xc0) != 0x80) return 0;
    // Overlong forms, surrogates and values past U+10FFFF.
    if (n == 3 && ((c == 0xe0 && b(i + 1) < 0xa0) || (c == 0xed && b(i + 1) >= 0xa0))) return 0;
    if (n == 4 && ((c == 0xf0 && b(i + 1) < 0x90) || (c == 0xf4 && b(i + 1) >= 0x90))) return 0;
    return n;
}

}  // namespace

// Copies whole UTF-8 sequences while they fit in max bytes; the "..." note comes on top of that
// limit. With max 4, "abc€" (6 bytes) stops before the three-byte sign and gives "abc... (6
// bytes)".
std::string excerpt(std::string_view text, std::size_t max) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = utf8_length(text, i);
        const std::size_t step = n == 0 ? 1 : n;
        if (out.size() + (n == 0 ? 1 : n) > max) break;
        const auto c = static_cast<unsigned char>(text[i]);
        // Each malformed byte or control character, line breaks included, becomes one '?', so the
        // result stays valid UTF-8 on one line.
        if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7f)))
            out += '?';
        else
            out.append(text.substr(i, n));
        i += step;
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string json_excerpt(const Json& j, std::size_t max) {
    // Containers are cut before they are written out in full.
    if (j.is_array() && j.size() > 8) return "an array of " + std::to_string(j.size());
    if (j.is_object() && j.size() > 8) return "an object of " + std::to_string(j.size()) + " keys";
    // By default dump() throws on invalid UTF-8; the replace handler keeps an error message from
    // failing while it is built.
    return excerpt(j.dump(-1, ' ', false, Json::error_handler_t::replace), max);
}

// Counts brackets without parsing, skipping those inside strings: {"a":["]"]} gives 2. Stops at
// the first level past the limit and returns limit + 1, so a caller only needs to compare with the
// limit.
std::size_t json_text_depth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return limit + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket is ignored, since going below zero would wrap the unsigned
            // depth; judging the syntax is left to the parser.
            --depth;
        }
    }
    return deepest;
}

// Walks the value with its own stack instead of recursion, so deep nesting cannot exhaust the call
// stack. A scalar has depth 0, an empty array 1, and [[1]] has 2.
std::size_t json_value_depth(const Json& j, std::size_t limit) {
    std::vector<std::pair<const Json*, std::size_t>> todo{{&j, 0}};
    std::size_t deepest = 0;
    while (!todo.empty()) {
        auto [v, d] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        if (d + 1 > deepest) deepest = d + 1;
        if (deepest > limit) return limit + 1;
        for (const Json& child : *v) todo.emplace_back(&child, d + 1);
    }
    return deepest;
}

namespace {

// Follows a parse as a path of keys and indices ("objects/0/position/1"), to say where the
// parser gave up on a value it read whole (a number beyond a double).
class PathTracker final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        frames_.push_back({false, 0, {}});
        return true;
    }
    bool key(string_t& k) override {
        // Replaces the previous key, so the frame names the member now being read.
        frames_.back().key = k;
        return true;
    }
    bool end_object() override { return end(); }
    bool start_array(std::size_t) override {
        frames_.push_back({true, 0, {}});
        return true;
    }
    bool end_array() override { return end(); }
    // Returning false ends the parse with the open frames still in place, which is what path()
    // reads.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    [[nodiscard]] std::string path() const {
        std::string out;
        for (const Frame& f : frames_) out += "/" + (f.in_array ? std::to_string(f.index) : excerpt(f.key, 32));
        return out.empty() ? "/" : out;
    }

private:
    struct Frame {
        bool in_array;
        std::size_t index;
        std::string key;
    };
    // The index moves on only after an element is complete, so it names the one being read. In [1,
    // 1e400] the 1 moves it to 1, the next number fails, and the path is "/1".
    bool value() {
        if (!frames_.empty() && frames_.back().in_array) ++frames_.back().index;
        return true;
    }
    // A closed container is itself a finished value of its parent, so the parent's index must
    // advance too.
    bool end() {
        frames_.pop_back();
        return value();
    }
    std::vector<Frame> frames_;
};

}  // namespace

Json parse_json_text(std::string_view text, const std::string& shown, std::size_t max_depth) {
    if (json_text_depth(text, max_depth) > max_depth)
        throw ContentError(shown + ": values nest deeper than " + std::to_string(max_depth) + " levels");
    try {
        // out_of_range derives from Json::exception, so its handler has to stay ahead of the
        // general one.
        return Json::parse(text);
    } catch (const Json::out_of_range& e) {
        // A number beyond a double ("1e400"): the text is sound, so say where the value is.
        PathTracker tracker;
        (void)Json::sax_parse(text, &tracker);
        throw ContentError(shown + ": " + tracker.path() + ": " + excerpt(e.what(), 200));
    } catch (const Json::exception& e) {
        throw ContentError(shown + ": malformed JSON: " + excerpt(e.what(), 200));
    }
}

namespace detail {

// Takes only numbers stored as integers, so 1.0 is refused.
int read_int(const Json& j) {
    if (!j.is_number_integer()) throw ContentError("expected an int, got " + json_type_name(j));
    // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit
    // number would turn into -1 and pass the range test.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits)
        throw ContentError("the int " + json_excerpt(j) + " is out of range (" +
                           std::to_string(std::numeric_limits<int>::min()) + " to " +
                           std::to_string(std::numeric_limits<int>::max()) + ")");
    return static_cast<int>(j.get<std::int64_t>());
}

// Accepts integers as well as floating values. With as_float set, the result is sure to fit a
// float: 1e39 is refused, as the largest float is about 3.4e38.
double read_number(const Json& j, bool as_float) {
    if (!j.is_number()) throw ContentError("expected a number, got " + json_type_name(j));
    const double v = j.get<double>();
    if (!std::isfinite(v)) throw ContentError("the number is not finite");
    if (as_float && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        throw ContentError("the number " + json_excerpt(j) + " is out of range for a float");
    return v;
}

}  // namespace detail

std::string object_path(const GameObject* object) { return object ? object->path() : std::string(); }

std::string component_path(const Component* component) {
    return component ? component->game_object().path() : std::string();
}

void Codec<Quat>::read(const Json& j, Quat& v, LoadContext&) {
    Vec3 e;
    // Only the address of x is handed over for three numbers, so Vec3 must keep x, y and z next to
    // each other in that order.
    detail::read_floats<3>(j, &e.x, "Euler angles");
    v = euler(e);
}

// Gives angles in the order read() takes them. They can differ from the authored ones, because
// several Euler triples describe the same rotation.
Json Codec<Quat>::write(const Quat& v) {
    Vec3 e = to_euler(v);
    return Json::array({e.x, e.y, e.z});
}

void Codec<Ref<GameObject>>::read(const Json& j, Ref<GameObject>& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) throw ContentError("expected an object reference \"@/path\", got " + json_type_name(j));
    // The string is passed on whole, with its "@"; this codec does not check its form.
    v = Ref<GameObject>(ctx.resolve_object(j.get<std::string>()));
}

Json Codec<Ref<GameObject>>::write(const Ref<GameObject>& v) {
    // An empty reference becomes null, which read() turns back into an empty reference.
    if (!v) return nullptr;
    return "@" + v->path();
}

}  // namespace bv
