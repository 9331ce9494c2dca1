/*
 * A one-shot ramp: the "fade_out" message arms it, and update advances a stored colour, writes it
 * to the renderer and disarms itself at the threshold. The working colour lives in end_color and
 * is not read back from the material, so red, green and blue stay as captured when the fade was
 * armed.
 */
#include "game/weapon/fade_in_out.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/world/scene/mesh_renderer.h"

namespace game {

BV_DEFINE_COMPONENT(fade_in_out)

void fade_in_out::describe(bv::Describe<fade_in_out>& d) {
    d.field("mat_to_fade", &fade_in_out::mat_to_fade);
    d.field("render_to_fade", &fade_in_out::render_to_fade);
    d.field("is_fade_out", &fade_in_out::is_fade_out);
    d.field("is_fade_in", &fade_in_out::is_fade_in);
    d.field("fade_out_value", &fade_in_out::fade_out_value);
    d.field("fade_in_value", &fade_in_out::fade_in_value);
    d.field("start_color", &fade_in_out::start_color);
    d.field("end_color", &fade_in_out::end_color);
    d.field("duration", &fade_in_out::duration);
    d.field("lerper", &fade_in_out::lerper);
    d.message<&fade_in_out::fade_out>("fade_out");
}

void fade_in_out::start() { is_fade_in = false; }

void fade_in_out::fade_out() {
    is_fade_out = true;
    fade_out_value = 0.5f;
    // Without a renderer, start_color keeps its earlier value and the ramp still runs to its end.
    if (const bv::MeshRenderer* r = render_to_fade.get()) start_color = r->material_color(bv::MeshRenderer::kTintColor);
    end_color = start_color;
    end_color.a = 0.0f;
}

void fade_in_out::update() {
    if (!is_fade_out) return;
    // The step is capped at 1, not at fade_out_value, so the last frame may overshoot: with 0.1 s
    // frames alpha goes 0.07, 0.14 and so on to 0.49, then stops at 0.56.
    end_color.a = bv::move_towards(end_color.a, 1.0f, 0.7f * delta_time());
    if (bv::MeshRenderer* r = render_to_fade.get()) r->set_material_color(bv::MeshRenderer::kTintColor, end_color);
    if (end_color.a >= fade_out_value) {
        lerper = 0.0f;
        is_fade_out = false;
    }
}

}  // namespace game
