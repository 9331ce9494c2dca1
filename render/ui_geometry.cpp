#include "render/ui_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/math.h"

namespace bv {
namespace {

[[nodiscard]] Vec2 uv_at(const ScreenRect& rect, const Vec4& uv_rect, Vec2 p) {
    const Vec2 t{rect.width > 0.0f ? (p.x - rect.x) / rect.width : 0.0f,
                 rect.height > 0.0f ? (p.y - rect.y) / rect.height : 0.0f};
    return Vec2{uv_rect.x, uv_rect.y} + t * Vec2{uv_rect.z, uv_rect.w};
}

void append_radial(std::vector<UiVertex>& out, const ScreenRect& rect, const Vec4& uv_rect, const Color& color,
                   float amount) {
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    const Vec2 c = rect.center();
    const Vec2 half = 0.5f * rect.size();
    // Angles run clockwise from straight up; a direction is (sin a, cos a).
    auto edge_point = [&](float a) {
        const Vec2 d{std::sin(a), std::cos(a)};
        const float s = std::min(std::abs(d.x) > 1e-7f ? half.x / std::abs(d.x) : 1e30f,
                                 std::abs(d.y) > 1e-7f ? half.y / std::abs(d.y) : 1e30f);
        return c + d * s;
    };
    const float corner = std::atan2(half.x, half.y);
    std::array<float, 4> corners{corner, 0.5f * kTau - corner, 0.5f * kTau + corner, kTau - corner};
    const float end = amount * kTau;
    std::vector<Vec2> rim{edge_point(0.0f)};
    for (float a : corners)
        if (a < end)
            rim.push_back(c + Vec2{a < 0.5f * kTau ? half.x : -half.x,
                                   (a < 0.25f * kTau || a > 0.75f * kTau) ? half.y : -half.y});
    rim.push_back(amount >= 1.0f ? rim.front() : edge_point(end));
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        for (Vec2 p : {c, rim[i], rim[i + 1]}) out.push_back({p, uv_at(rect, uv_rect, p), color, 0.0f});
}

}  // namespace

void append_rect(std::vector<UiVertex>& out, const ScreenRect& rect, const Vec4& uv_rect, const Color& color,
                 float mode) {
    const Vec2 p0 = rect.min(), p1 = rect.max();
    const Vec2 t0{uv_rect.x, uv_rect.y}, t1{uv_rect.x + uv_rect.z, uv_rect.y + uv_rect.w};
    const UiVertex a{p0, t0, color, mode}, b{{p1.x, p0.y}, {t1.x, t0.y}, color, mode}, c{p1, t1, color, mode},
        d{{p0.x, p1.y}, {t0.x, t1.y}, color, mode};
    out.insert(out.end(), {a, b, c, a, c, d});
}

void append_image(std::vector<UiVertex>& out, const ScreenRect& rect, const Vec4& uv_rect, const Color& color,
                  ImageType type, FillMethod method, float fill_amount) {
    if (type == ImageType::simple) {
        append_rect(out, rect, uv_rect, color);
        return;
    }
    const float amount = clamp01(fill_amount);
    if (amount <= 0.0f) return;
    switch (method) {
        case FillMethod::horizontal: {
            ScreenRect part = rect;
            part.width *= amount;
            append_rect(out, part, Vec4{uv_rect.x, uv_rect.y, uv_rect.z * amount, uv_rect.w}, color);
            return;
        }
        case FillMethod::vertical: {
            ScreenRect part = rect;
            part.height *= amount;
            append_rect(out, part, Vec4{uv_rect.x, uv_rect.y, uv_rect.z, uv_rect.w * amount}, color);
            return;
        }
        case FillMethod::radial_360: append_radial(out, rect, uv_rect, color, amount); return;
    }
}

ScreenRect uncovered_area(int width, int height, std::span<const ScreenRect> opaque) {
    float x0 = 0.0f, y0 = 0.0f, x1 = static_cast<float>(width), y1 = static_cast<float>(height);
    bool changed = true;
    // What is left along one axis, [lo, hi), less a strip [a, b) that starts at or before its
    // low end or ends at or after its high end; partly covered pixels stay.
    const auto trim = [&changed](float& lo, float& hi, float a, float b) {
        if (a <= lo && std::floor(b) > lo) {
            lo = std::floor(b);
            changed = true;
        }
        if (b >= hi && std::ceil(a) < hi) {
            hi = std::ceil(a);
            changed = true;
        }
    };
    // A strip taken off one side can make another rectangle reach across what is left: again
    // until nothing changes.
    while (changed && x0 < x1 && y0 < y1) {
        changed = false;
        for (const ScreenRect& r : opaque) {
            if (r.width <= 0.0f || r.height <= 0.0f) continue;
            const float rx1 = r.x + r.width, ry1 = r.y + r.height;
            if (r.y <= y0 && ry1 >= y1) trim(x0, x1, r.x, rx1);  // from the bottom to the top of what is left
            if (r.x <= x0 && rx1 >= x1) trim(y0, y1, r.y, ry1);  // from the left to the right of what is left
        }
    }
    if (x0 >= x1 || y0 >= y1) return ScreenRect{0.0f, 0.0f, 0.0f, 0.0f};
    return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace bv
