// Moving-platform settings of a character motor, kept as a plain record; nothing in the game
// moves characters with platforms.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/game_object.h"
#include "engine/world/scene/named_enum.h"

namespace game {

enum class MovementTransferOnJump { None, InitTransfer, PermaTransfer, PermaLocked };
[[nodiscard]] std::span<const std::string_view> enum_names(MovementTransferOnJump);

}  // namespace game

namespace bv {
BV_NAMED_ENUM_CODEC(game::MovementTransferOnJump)
}  // namespace bv

namespace game {

class CharacterMotorMovingPlatform : public bv::Component {
    BV_COMPONENT(CharacterMotorMovingPlatform)

    // Content's "enabled": the record's own switch, apart from the component's.
    bool platform_enabled = true;
    MovementTransferOnJump movementTransfer = MovementTransferOnJump::PermaTransfer;
    bv::Ref<bv::GameObject> hitPlatform;
    bv::Ref<bv::GameObject> activePlatform;
    bv::Vec3 activeLocalPoint{0.0f};
    bv::Vec3 activeGlobalPoint{0.0f};
    bv::Quat activeLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bv::Quat activeGlobalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bv::Mat4 lastMatrix{1.0f};  // run-time only
    bv::Vec3 platformVelocity{0.0f};
    bool newPlatform = false;
};

}  // namespace game
