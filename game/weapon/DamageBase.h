// The fields every damage carrier shares: its explosion picture, who fired it and how much it
// hurts. `Damage` derives from it; it is never placed alone.
#pragma once

#include <string>
#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class DamageBase : public bv::Component {
public:
    // The hit this carrier deals (the field is named like the class that derives from this one,
    // so code outside reads it through here).
    [[nodiscard]] int damage_value() const { return Damage; }
    void set_damage_value(int value) { Damage = value; }

    bv::Asset<bv::Template> Effect;
    bv::Ref<bv::GameObject> Owner;
    int Damage = 20;
    std::vector<std::string> TargetTag{"Enemy"};

protected:
    template <class T>
    static void describe_damage(bv::Describe<T>& d) {
        d.field("Effect", static_cast<bv::Asset<bv::Template> T::*>(&DamageBase::Effect));
        d.field("Owner", static_cast<bv::Ref<bv::GameObject> T::*>(&DamageBase::Owner));
        d.field("Damage", static_cast<int T::*>(&DamageBase::Damage));
        d.field("TargetTag", static_cast<std::vector<std::string> T::*>(&DamageBase::TargetTag));
    }
};

}  // namespace game
