/*
 * Describes the moving-platform record and names the values of its jump-transfer enum; there is no
 * per-frame work.
 */
#include "game/presentation/CharacterMotorMovingPlatform.h"

#include <array>

namespace game {

BV_DEFINE_COMPONENT(CharacterMotorMovingPlatform)

std::span<const std::string_view> enum_names(MovementTransferOnJump) {
    // Same order as the enumerators of MovementTransferOnJump.
    static constexpr std::array<std::string_view, 4> kNames{"None", "InitTransfer", "PermaTransfer", "PermaLocked"};
    return kNames;
}

void CharacterMotorMovingPlatform::describe(bv::Describe<CharacterMotorMovingPlatform>& d) {
    using C = CharacterMotorMovingPlatform;
    // The described name differs from the member's, so renaming platform_enabled leaves content
    // that says "enabled" unaffected.
    d.field("enabled", &C::platform_enabled);
    d.field("movementTransfer", &C::movementTransfer);
    d.field("hitPlatform", &C::hitPlatform);
    d.field("activePlatform", &C::activePlatform);
    d.field("activeLocalPoint", &C::activeLocalPoint);
    d.field("activeGlobalPoint", &C::activeGlobalPoint);
    d.field("activeLocalRotation", &C::activeLocalRotation);
    d.field("activeGlobalRotation", &C::activeGlobalRotation);
    d.field("platformVelocity", &C::platformVelocity);
    d.field("newPlatform", &C::newPlatform);
}

}  // namespace game
