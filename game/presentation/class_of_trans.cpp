/*
 * Registers the component and describes its object list under the key "trasn".
 */
#include "game/presentation/class_of_trans.h"

namespace game {

BV_DEFINE_COMPONENT(class_of_trans)

void class_of_trans::describe(bv::Describe<class_of_trans>& d) { d.field("trasn", &class_of_trans::trasn); }

}  // namespace game
