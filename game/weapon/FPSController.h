// The rig controller on the player object: adds the rifle's feel on top of the touch look. It
// turns `FPSmain` by the recoil (`stunY`) and the scope wobble (while `Noise`), scaled by the
// breath factor (the wobble's turn settles back to none while the scope is down), eases the view
// camera through its bob and bolt roll, and measures how fast the view camera turns
// (`rotationDif`) for the rifle's sway. It reads no touches of its own.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "game/weapon/CharacterMotor.h"

namespace bv {
class Camera;
}

namespace game {

class FPSController : public bv::Component {
    BV_COMPONENT(FPSController)

    void start() override;
    void update() override;
    void fixed_update() override;

    bv::Ref<CharacterMotor> motor;
    bv::Vec2 mouseDirection{0.0f};
    bv::Ref<bv::Camera> FPSCamera;
    bv::Ref<bv::GameObject> FPSmain;
    bv::Ref<bv::Camera> GunView;
    float sensitivityXMult = 1.0f;
    float sensitivityYMult = 1.0f;
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    float minimumX = -360.0f;
    float maximumX = 360.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    float delayMouse = 3.0f;
    float noiseX = 0.1f;
    float noiseY = 0.1f;
    bool Noise = false;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    float rotationXtemp = 0.0f;
    float rotationYtemp = 0.0f;
    bv::Quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float noisedeltaX = 0.0f;
    float noisedeltaY = 0.0f;
    float stunY = 0.0f;
    float breathHolderValtarget = 1.0f;
    float breathHolderVal = 1.0f;
    bv::Vec3 direction{0.0f};
    bv::Vec3 rotationDif{0.0f};
    bv::Vec3 positionDif{0.0f};
    bv::Vec3 lastRotation{0.0f};
    bv::Vec3 localCameraPositionTemp{0.0f};
    bv::Quat localCameraRotationTemp{1.0f, 0.0f, 0.0f, 0.0f};
    bv::Vec3 localCameraRotationOffset{0.0f};

    // The character's speed as the bob and the sway read it: half the velocity's length.
    [[nodiscard]] float character_speed() const;
};

}  // namespace game
