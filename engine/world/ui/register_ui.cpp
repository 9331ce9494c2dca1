// Adds the ui component types to the registry.
#include "engine/core/describe.h"

namespace bv {

void register_ui_types(TypeRegistry& registry) {}

}  // namespace bv
