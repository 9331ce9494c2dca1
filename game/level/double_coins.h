// A marker with no data and no behaviour: content uses it to flag an object, and nothing in
// the game looks for it at run time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class double_coins : public bv::Component {
    BV_COMPONENT(double_coins)
};

}  // namespace game
