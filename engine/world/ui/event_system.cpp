#include "engine/world/ui/event_system.h"

#include <algorithm>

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

void EventSystem::describe(Describe<EventSystem>& d) {}

float slider_value_at(const Slider& slider, Vec2 p) {
    const ScreenRect r = ui_screen_rect(slider.game_object());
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

void EventSystem::update() {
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
