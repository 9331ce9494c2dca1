/*
 * Describes three noise values and adds no behaviour; the class overrides no callbacks.
 */
#include "game/presentation/testing_fro_anim.h"

namespace game {

BV_DEFINE_COMPONENT(testing_fro_anim)

void testing_fro_anim::describe(bv::Describe<testing_fro_anim>& d) {
    d.field("noisedeltaX", &testing_fro_anim::noisedeltaX);
    d.field("noisedeltaY", &testing_fro_anim::noisedeltaY);
    d.field("noiseX", &testing_fro_anim::noiseX);
}

}  // namespace game
