#include "engine/world/ui/event_system.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/slider.h"
#include "engine/world/ui/ui_hit.h"
#include "engine/world/ui/ui_rect.h"

namespace bv {
namespace {

// The widget a hit belongs to: a button's or slider's handle, fill and label are its children.
template <class W>
W* widget_above(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        if (W* w = o->get_component<W>()) return w;
    return nullptr;
}

}  // namespace

BV_DEFINE_COMPONENT(EventSystem)

void EventSystem::describe(Describe<EventSystem>& d) {
    d.field("on_back", &EventSystem::on_back);
    d.message<&EventSystem::submit>("submit");
    d.message<&EventSystem::back>("back");
}

bool ui_owns_touch(Engine& engine, Vec2 p, const GameObject* aim_area) {
    const GameObject* hit = ui_hit(engine, p);
    for (const GameObject* o = hit; o; o = o->parent())
        if (o == aim_area) return false;
    return hit != nullptr;
}

Button* reachable_button(Engine& engine, bool cancel) {
    Button* found = nullptr;
    for (Button* b : engine.find_objects_of_type<Button>()) {
        if (!(cancel ? b->cancel_button : b->default_button)) continue;
        if (!b->interactable || !b->is_active_and_enabled() || b->game_object().destroy_requested()) continue;
        // In reach when a finger on its centre would press it: nothing is drawn over it there.
        const Vec2 centre = ui_screen_rect(b->game_object()).center();
        if (widget_above<Button>(ui_hit(engine, centre)) != b) continue;
        found = b;  // later ones (drawn over earlier ones in the same place) win
    }
    return found;
}

void EventSystem::submit() {
    if (Button* b = reachable_button(engine(), false)) (void)press_button(engine(), b->game_object());
}

void EventSystem::back() {
    if (Button* b = reachable_button(engine(), true))
        (void)press_button(engine(), b->game_object());
    else
        invoke_bindings(on_back, game_object());
}

float slider_value_at(const Slider& slider, Vec2 p) {
    // The handle travels along its parent, the track; without one the slider's own rectangle.
    const GameObject* area = &slider.game_object();
    if (const UiRect* handle = slider.handle_rect.get(); handle && handle->game_object().parent())
        area = handle->game_object().parent();
    const ScreenRect r = ui_screen_rect(*area);
    float t = 0.0f;
    switch (slider.direction) {
        case SliderDirection::left_to_right: t = r.width > 0.0f ? (p.x - r.x) / r.width : 0.0f; break;
        case SliderDirection::right_to_left: t = r.width > 0.0f ? 1.0f - (p.x - r.x) / r.width : 0.0f; break;
        case SliderDirection::bottom_to_top: t = r.height > 0.0f ? (p.y - r.y) / r.height : 0.0f; break;
        case SliderDirection::top_to_bottom: t = r.height > 0.0f ? 1.0f - (p.y - r.y) / r.height : 0.0f; break;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    return slider.min_value + t * (slider.max_value - slider.min_value);
}

EventSystem::Held* EventSystem::find(int finger) {
    for (Held& h : held_)
        if (h.finger == finger) return &h;
    return nullptr;
}

void EventSystem::begin(int finger, Vec2 position) {
    GameObject* hit = ui_hit(engine(), position);
    if (!hit) return;
    Held h;
    h.finger = finger;
    if (Slider* s = widget_above<Slider>(hit); s && s->interactable && s->enabled()) {
        h.slider = s;
        s->set_value(slider_value_at(*s, position));
    } else if (Button* b = widget_above<Button>(hit)) {
        h.button = &b->game_object();
    } else {
        return;  // a plain picture takes the touch and does nothing with it
    }
    held_.push_back(h);
}

namespace {

constexpr std::array<std::string_view, 3> kSubmitKeys{"return", "space", "keypad enter"};
constexpr std::array<std::string_view, 3> kBackKeys{"escape", "backspace", "ac back"};

template <std::size_t N>
[[nodiscard]] bool any_pressed(const Input& input, const std::array<std::string_view, N>& keys) {
    for (std::string_view k : keys)
        if (input.key_pressed(k)) return true;
    return false;
}

}  // namespace

void EventSystem::update() {
    // One press per frame whatever number of keys went down together.
    if (any_pressed(engine().input(), kBackKeys))
        back();
    else if (any_pressed(engine().input(), kSubmitKeys))
        submit();

    for (const Touch& t : engine().input().touches()) {
        if (t.phase == TouchPhase::began) {
            if (!find(t.finger_id)) begin(t.finger_id, t.position);
            continue;
        }
        Held* h = find(t.finger_id);
        if (!h) continue;
        if (Slider* s = h->slider.get(); s && (t.phase == TouchPhase::moved || t.phase == TouchPhase::ended))
            s->set_value(slider_value_at(*s, t.position));
        if (t.phase == TouchPhase::ended && h->button) {
            Button* b = widget_above<Button>(ui_hit(engine(), t.position));
            if (b && &b->game_object() == h->button.get()) press_button(engine(), *h->button);
        }
    }
    // Fingers that lifted or were cancelled let go, whatever they held.
    std::erase_if(held_, [&](const Held& h) {
        const Touch* t = engine().input().find_touch(h.finger);
        return !t || t->phase == TouchPhase::ended || t->phase == TouchPhase::cancelled;
    });
}

}  // namespace bv
