/*
 * Evaluates easing curves and converts them to and from JSON. The constructor sorts the keys, and
 * evaluate relies on that order for its end checks and its binary search; keys are handed out only
 * as const, so the order holds. Reading fills a separate list and replaces the target curve at the
 * very end, so a bad key leaves the old curve as it was.
 */
#include "engine/world/animation/easing_curve.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace bv {

namespace {
constexpr double kLargest = 1.0e6;
}  // namespace

// The sort is stable so that keys sharing a time keep their given order, which makes a step. With
// inner keys (0.5, 0) and (0.5, 1), the curve nears 0 just below 0.5 and is 1 at 0.5.
EasingCurve::EasingCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

EasingCurve EasingCurve::ease_in_out() { return EasingCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}); }

float EasingCurve::evaluate(float t) const {
    if (keys_.empty()) return t;
    // NaN compares false with everything: it would pass both end checks below and make the search
    // return end().
    if (std::isnan(t)) return keys_.front().value;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // Here t lies strictly between the first and last times, so the search finds neither begin()
    // nor end() and both neighbours exist.
    const auto right =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& b = *right;
    const CurveKey& a = *(right - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor span. For ease_in_out
    // at t = 0.25 only h01 counts: 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    return h00 * a.value + h10 * span * a.out_slope + h01 * b.value + h11 * span * b.in_slope;
}

void Codec<EasingCurve>::read(const Json& j, EasingCurve& v, LoadContext&) {
    if (!j.is_array()) throw ContentError("expected a list of curve keys, got " + json_type_name(j));
    std::vector<CurveKey> keys;
    keys.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        const std::string where = "key " + std::to_string(i) + ": ";
        if (!k.is_object()) throw ContentError(where + "expected an object, got " + json_type_name(k));
        // A slope left out becomes 0, which makes the curve flat on that side of the key.
        auto number = [&](const char* name, bool required) {
            auto it = k.find(name);
            if (it == k.end()) {
                if (required) throw ContentError(where + "'" + name + "' missing");
                return 0.0f;
            }
            if (!it->is_number())
                throw ContentError(where + "'" + name + "': expected a number, got " + json_type_name(*it));
            // Checked as a double, before narrowing, since a value such as 1e300 does not fit a
            // float.
            const double x = it->get<double>();
            // Far beyond any slide, and small enough that no piece of the curve overflows.
            if (!std::isfinite(x) || std::abs(x) > kLargest)
                throw ContentError(where + "'" + name + "': " + std::to_string(x) + " is outside -1e6 to 1e6");
            return static_cast<float>(x);
        };
        for (auto it = k.begin(); it != k.end(); ++it)
            if (it.key() != "t" && it.key() != "v" && it.key() != "in" && it.key() != "out")
                throw ContentError(where + "unknown entry '" + it.key() + "'");
        keys.push_back({number("t", true), number("v", true), number("in", false), number("out", false)});
    }
    v = EasingCurve(std::move(keys));
}

// Writes the slopes even when they are 0, and in sorted order, so a list read out of order comes
// back sorted.
Json Codec<EasingCurve>::write(const EasingCurve& v) {
    Json out = Json::array();
    for (const CurveKey& k : v.keys())
        out.push_back({{"t", k.time}, {"v", k.value}, {"in", k.in_slope}, {"out", k.out_slope}});
    return out;
}

}  // namespace bv
