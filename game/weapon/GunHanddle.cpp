/*
 * Selects one rifle from a list and passes each request on to it. start fills an empty list from
 * the child objects, gives each rifle the view camera and its angle, and only then selects by the
 * stored weapon number. That order matters, because switching a rifle writes its stored angle back
 * to the camera.
 */
#include "game/weapon/GunHanddle.h"

#include "engine/core/game_object.h"
#include "engine/world/scene/camera.h"
#include "game/progression/game_data.h"
#include "game/weapon/FPSController.h"

namespace game {

BV_DEFINE_COMPONENT(GunHanddle)

void GunHanddle::describe(bv::Describe<GunHanddle>& d) {
    d.field("FPScamera", &GunHanddle::FPScamera);
    d.field("Guns", &GunHanddle::Guns);
    d.field("GunIndex", &GunHanddle::GunIndex);
    d.field("CurrentGun", &GunHanddle::CurrentGun);
    d.message<&GunHanddle::Shoot>("Shoot");
    d.message<&GunHanddle::Zoom>("Zoom");
    d.message<&GunHanddle::disable_zoom_panel>("disable_zoom_panel");
    d.message<&GunHanddle::Reload>("Reload");
    d.message<&GunHanddle::ZoomAdjust>("ZoomAdjust");
    d.message<&GunHanddle::HoldBreath>("HoldBreath");
    d.message<&GunHanddle::switch_gun_by_name>("SwitchGun");
}

void GunHanddle::start() {
    if (Guns.empty())
        for (Gun* g : game_object().get_components_in_children<Gun>(true)) Guns.emplace_back(g);
    const bv::Camera* view = FPScamera.get();
    for (const bv::Ref<Gun>& ref : Guns) {
        Gun* g = ref.get();
        if (!g || !view) continue;
        g->NormalCamera = FPScamera;
        g->fovTemp = view->field_of_view;
    }
    SwitchGun(game_data::Instance(engine()).get_ist_weapon_no());
}

void GunHanddle::SwitchGun(int index) {
    // A holder without its view camera has nothing to zoom, so it keeps its rifles as they are.
    const bv::Camera* view = FPScamera.get();
    if (!view || !view->enabled()) return;
    // All rifles go off before the index is checked, so an index out of range leaves none active
    // and `GunIndex` unchanged.
    for (const bv::Ref<Gun>& ref : Guns)
        if (Gun* g = ref.get()) g->SetActive(false);
    CurrentGun.reset();
    if (index < 0 || index >= static_cast<int>(Guns.size())) return;
    Gun* chosen = Guns[static_cast<std::size_t>(index)].get();
    if (!chosen) return;
    GunIndex = index;
    CurrentGun = chosen;
    chosen->SetActive(true);
}

// With three rifles, index 2 becomes 3 and wraps to 0. An empty list also gives 0, which the
// indexed overload rejects.
void GunHanddle::SwitchGun() {
    int next = GunIndex + 1;
    if (next >= static_cast<int>(Guns.size())) next = 0;
    SwitchGun(next);
}

void GunHanddle::switch_gun_by_name(const bv::Arg& index) {
    // Only an integer argument selects a rifle; any other kind steps to the next.
    if (index.kind() == bv::ArgKind::int_)
        SwitchGun(index.as_int());
    else
        SwitchGun();
}

void GunHanddle::Shoot() {
    if (Gun* g = CurrentGun.get()) g->Shoot();
}

void GunHanddle::Zoom() {
    if (Gun* g = CurrentGun.get()) g->Zoom();
}

void GunHanddle::disable_zoom_panel() {
    if (Gun* g = CurrentGun.get()) g->disable_zoom();
}

void GunHanddle::Reload() {
    if (Gun* g = CurrentGun.get()) g->Reload();
}

void GunHanddle::ZoomAdjust(int delta) {
    if (Gun* g = CurrentGun.get()) g->ZoomDelta(delta);
}

// Reaches the rig through the active rifle and only sets a target value there.
void GunHanddle::HoldBreath(int value) {
    if (Gun* g = CurrentGun.get())
        if (FPSController* rig = g->FPSmotor.get()) rig->breathHolderValtarget = static_cast<float>(value);
}

}  // namespace game
