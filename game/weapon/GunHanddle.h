// The rifle holder on the player object: keeps exactly the rifle of the selected weapon number
// active (the number indexes `Guns` directly) and forwards shoot, zoom, reload, zoom-step and
// breath requests to it. With no rifle active every request is ignored.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/weapon/Gun.h"

namespace bv {
class Camera;
}

namespace game {

class GunHanddle : public bv::Component {
    BV_COMPONENT(GunHanddle)

    void start() override;

    void Shoot();
    void Zoom();
    void disable_zoom_panel();
    void Reload();
    void ZoomAdjust(int delta);
    void HoldBreath(int value);
    void SwitchGun(int index);
    // The next rifle, wrapping to the first.
    void SwitchGun();

    bv::Ref<bv::Camera> FPScamera;
    std::vector<bv::Ref<Gun>> Guns;
    int GunIndex = 0;
    bv::Ref<Gun> CurrentGun;

private:
    // By name, "SwitchGun" with an index selects that rifle and without one the next.
    void switch_gun_by_name(const bv::Arg& index);
};

}  // namespace game
