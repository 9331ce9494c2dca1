// Everything a run needs registered before it starts: engine and game component types.
#pragma once

namespace bv {
// Idempotent; the first call records the start values of all process statics.
void register_all_types();
}  // namespace bv
