#include "app/types.h"

#include "app/harness.h"
#include "app/harness_components.h"
#include "engine/core/describe.h"
#include "game/game_types.h"
#include "game/level/GameManager.h"

namespace bv {

void register_all_types() {
    static const bool done = [] {
        TypeRegistry& r = TypeRegistry::instance();
        register_engine_types(r);
        game::register_game_types(r);
        // The harness scene's own components.
        r.add<HarnessDriver>();
        r.add<HarnessCounter>();
        // `run --level N` chooses the level the way the level selection screen does.
        level_hook() = game::choose_level;
        return true;
    }();
    (void)done;
}

}  // namespace bv
