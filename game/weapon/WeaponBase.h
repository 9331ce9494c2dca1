// The fields every weapon and projectile mover shares: who fired, what it homes on and which tags
// it may hunt. Launchers and the projectile movers derive from it; it is never placed alone.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class WeaponBase : public bv::Component {
public:
    bv::Ref<bv::GameObject> Owner;
    bv::Ref<bv::GameObject> Target;
    std::vector<std::string> TargetTag{"Enemy"};
    bool RigidbodyProjectile = false;
    bv::Vec3 TorqueSpeedAxis{0.0f};
    bv::Ref<bv::GameObject> TorqueObject;

protected:
    // The shared fields, first in every derived table.
    template <class T>
    static void describe_weapon(bv::Describe<T>& d) {
        d.field("Owner", static_cast<bv::Ref<bv::GameObject> T::*>(&WeaponBase::Owner));
        d.field("Target", static_cast<bv::Ref<bv::GameObject> T::*>(&WeaponBase::Target));
        d.field("TargetTag", static_cast<std::vector<std::string> T::*>(&WeaponBase::TargetTag));
        d.field("RigidbodyProjectile", static_cast<bool T::*>(&WeaponBase::RigidbodyProjectile));
        d.field("TorqueSpeedAxis", static_cast<bv::Vec3 T::*>(&WeaponBase::TorqueSpeedAxis));
        d.field("TorqueObject", static_cast<bv::Ref<bv::GameObject> T::*>(&WeaponBase::TorqueObject));
    }
};

}  // namespace game
