/*
 * Computes the rig's rotation each frame from look input, scope wobble and recoil, and moves the
 * view camera in the fixed step. Input and wobble go into rotationXtemp and rotationYtemp, the
 * targets that rotationX and rotationY chase with a delay. start() must run first, since it
 * records the rest poses that both updates build on. Outside code steers the result through shared
 * fields such as mouseDirection, Noise, stunY and breathHolderValtarget.
 */
#include "game/weapon/FPSController.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/world/physics/rigid_body.h"
#include "engine/world/scene/camera.h"

namespace game {

namespace {

// Wraps by one full turn at most before clamping: -370 becomes -10, while 730 becomes 370 and is
// then cut to the upper limit.
float clamp_angle(float angle, float lo, float hi) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return bv::clamp(angle, lo, hi);
}

constexpr bv::Vec3 kLeft{-1.0f, 0.0f, 0.0f};

}  // namespace

BV_DEFINE_COMPONENT(FPSController)

void FPSController::describe(bv::Describe<FPSController>& d) {
    d.field("motor", &FPSController::motor);
    d.field("mouseDirection", &FPSController::mouseDirection);
    d.field("FPSCamera", &FPSController::FPSCamera);
    d.field("FPSmain", &FPSController::FPSmain);
    d.field("GunView", &FPSController::GunView);
    d.field("sensitivityXMult", &FPSController::sensitivityXMult);
    d.field("sensitivityYMult", &FPSController::sensitivityYMult);
    d.field("sensitivityX", &FPSController::sensitivityX);
    d.field("sensitivityY", &FPSController::sensitivityY);
    d.field("minimumX", &FPSController::minimumX);
    d.field("maximumX", &FPSController::maximumX);
    d.field("minimumY", &FPSController::minimumY);
    d.field("maximumY", &FPSController::maximumY);
    d.field("delayMouse", &FPSController::delayMouse);
    d.field("noiseX", &FPSController::noiseX);
    d.field("noiseY", &FPSController::noiseY);
    d.field("Noise", &FPSController::Noise);
    d.field("rotationX", &FPSController::rotationX);
    d.field("rotationY", &FPSController::rotationY);
    d.field("rotationXtemp", &FPSController::rotationXtemp);
    d.field("rotationYtemp", &FPSController::rotationYtemp);
    d.field("originalRotation", &FPSController::originalRotation);
    d.field("noisedeltaX", &FPSController::noisedeltaX);
    d.field("noisedeltaY", &FPSController::noisedeltaY);
    d.field("stunY", &FPSController::stunY);
    d.field("breathHolderValtarget", &FPSController::breathHolderValtarget);
    d.field("breathHolderVal", &FPSController::breathHolderVal);
    d.field("direction", &FPSController::direction);
    d.field("rotationDif", &FPSController::rotationDif);
    d.field("positionDif", &FPSController::positionDif);
    d.field("lastRotation", &FPSController::lastRotation);
    d.field("localCameraPositionTemp", &FPSController::localCameraPositionTemp);
    d.field("localCameraRotationTemp", &FPSController::localCameraRotationTemp);
    d.field("localCameraRotationOffset", &FPSController::localCameraRotationOffset);
}

void FPSController::start() {
    // A camera that is already assigned is kept; otherwise the first one found under the children,
    // in their order, is taken.
    if (!FPSCamera) {
        for (bv::GameObject* child : game_object().children())
            if (bv::Camera* c = child->get_component_in_children<bv::Camera>(true)) {
                FPSCamera = c;
                break;
            }
    }
    if (bv::Camera* c = FPSCamera.get()) {
        // This is the rest pose that fixed_update eases the camera back to, so it has to be read
        // before any bob is applied.
        localCameraPositionTemp = c->transform().local_position();
        localCameraRotationTemp = c->transform().local_rotation();
    }
    if (!motor) motor = get_component<CharacterMotor>();
    // Keeps physics from turning the body, which would compete with the rotation update() sets.
    if (bv::RigidBody* body = get_component<bv::RigidBody>()) body->set_freeze_rotation(true);
    // update() rebuilds the rotation from this base each frame instead of adding to the last
    // result, so no error builds up.
    originalRotation = transform().local_rotation();
}

float FPSController::character_speed() const {
    const CharacterMotor* m = motor.get();
    return m ? glm::length(m->velocity) * 0.5f : 0.0f;
}

void FPSController::update() {
    const float dt = delta_time();
    const float scale = bv::Engine::time_scale();
    // Closes a share of the gap to 1 equal to the frame time: a boost of 2 becomes 1.98 after a
    // frame of 0.02 s.
    if (CharacterMotor* m = motor.get()) m->boostMults += (1.0f - m->boostMults) * dt;

    // The recoil sinks back by a share per frame, so a kick lifts the view at once and settles
    // geometrically.
    stunY += (0.0f - stunY) / 20.0f;

    if (Noise) {
        const auto t = static_cast<float>(time());
        // The random factor runs from -2 to 1.8, so with noiseX at 0.1 the value being chased
        // stays within 0.2 of zero. Only a hundredth of the gap is closed per frame at time scale
        // 1, which turns the jumpy draws into a slow drift.
        noisedeltaX +=
            scale * ((noiseX * std::cos(t) * static_cast<float>(random_int(-10, 9)) / 5.0f - noisedeltaX) / 100.0f);
        noisedeltaY +=
            scale * ((noiseY * std::sin(t) * static_cast<float>(random_int(-10, 9)) / 5.0f - noisedeltaY) / 100.0f);
    } else {
        noisedeltaX = 0.0f;
        noisedeltaY = 0.0f;
        // The wobble's turn settles out once the scope is down. Left in, the rig's yaw under the
        // player's pitch would keep the view rolled after every shot.
        rotationXtemp += (0.0f - rotationXtemp) / delayMouse * scale;
        rotationYtemp += (0.0f - rotationYtemp) / delayMouse * scale;
    }

    // These are targets, not the angles shown. The breath factor scales the wobble alone, so
    // holding it at 0 steadies the view without slowing the look input.
    rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult + noisedeltaX * breathHolderVal;
    rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult + noisedeltaY * breathHolderVal;
    // With delayMouse at 3 and time scale 1 a third of the gap closes per frame: from 0 toward 9
    // the angle goes to 3, then 5. At time scale 0 it stays put.
    rotationX += (rotationXtemp - rotationX) / delayMouse * scale;
    rotationY += (rotationYtemp - rotationY) / delayMouse * scale;
    // A full turn faces the same way as 0. The target is reset too, because one left near 360
    // would pull the view through another whole turn.
    if (rotationX >= 360.0f || rotationX <= -360.0f) {
        rotationX = 0.0f;
        rotationXtemp = 0.0f;
    }
    rotationX = clamp_angle(rotationX, minimumX, maximumX);
    rotationY = clamp_angle(rotationY, minimumY, maximumY);
    // The target is clamped as well as the angle. Left at 90 with a limit of 60, it would have to
    // come back 30 degrees before the view moved again.
    rotationYtemp = clamp_angle(rotationYtemp, minimumY, maximumY);

    const bv::Quat yaw = bv::angle_axis(rotationX, bv::kUp);
    // Recoil is added after the clamp and never stored in rotationY, so a kick can pass the pitch
    // limit and leaves the aim unchanged once it fades.
    const bv::Quat pitch = bv::angle_axis(rotationY + stunY, kLeft);
    bv::GameObject* turned = FPSmain ? FPSmain.get() : &game_object();
    // Pitch is multiplied in after yaw, so it tilts about the axis that yaw has already turned and
    // the two add no roll.
    turned->transform().set_local_rotation(originalRotation * yaw * pitch);

    // A tenth of the gap closes per frame: from 1 toward 0 the factor goes to 0.9, then 0.81.
    breathHolderVal += (breathHolderValtarget - breathHolderVal) / 10.0f;

    if (bv::Camera* c = FPSCamera.get()) {
        const bv::Vec3 euler = c->transform().euler_angles();
        // The difference has to be taken before lastRotation is overwritten below.
        rotationDif = euler - lastRotation;
        positionDif = c->transform().local_position() - positionDif;
        lastRotation = euler;
    }
}

void FPSController::fixed_update() {
    const float speed = character_speed();
    float amplitude = 1.0f;
    float frequency = 0.0f;
    // character_speed() is half the velocity's length, so the stronger bob needs a velocity above
    // 6 and the lighter one above 2. At or below that the frequency stays 0, which leaves a
    // constant offset of 0.3 in height and no swing.
    if (speed > 3.0f) {
        amplitude = 2.0f;
        frequency = 1.8f;
    } else if (speed > 1.0f) {
        frequency = 1.0f;
    }
    const float step = engine().fixed_delta_time();
    // The offset fades by 6% per step at a fixed step of 0.02 s. This comes before the camera
    // check, so it fades even without a camera.
    localCameraRotationOffset = bv::lerp(localCameraRotationOffset, bv::Vec3(0.0f), 3.0f * step);

    bv::Camera* c = FPSCamera.get();
    if (!c) return;
    const auto t = static_cast<float>(engine().fixed_time());
    const bv::Vec3 bob{amplitude * 0.2f * std::sin(frequency * 5.0f * t),
                       amplitude * 0.3f * std::cos(frequency * 10.0f * t), 0.0f};
    bv::Transform& view = c->transform();
    // The bob is added to the stored rest position, not the current one, so the camera cannot
    // wander off over time.
    view.set_local_position(bv::lerp(view.local_position(), localCameraPositionTemp + bob, 3.0f * step));
    const bv::Quat rest = bv::euler(bv::to_euler(localCameraRotationTemp) + localCameraRotationOffset);
    view.set_local_rotation(bv::slerp(view.local_rotation(), rest, 3.0f * step));
}

}  // namespace game
