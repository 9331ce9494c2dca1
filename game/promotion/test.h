// Two more-games buttons and the selected weapon's zoom shown as "40X" (zoom 4): on its first
// frame it writes zoom x 10 followed by "X" into zoom_level_text. onlick_more_games opens
// links.more_games_link, onlick_remote_games links.more_games_link1.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Text;
}

// The component's given name is also the name of the tests' namespace, so it lives in a
// namespace of its own; content names it "test" all the same.
namespace game::more_games {

class test : public bv::Component {
    BV_COMPONENT(test)

    bv::Ref<bv::Text> zoom_level_text;

    void start() override;
    void onlick_more_games();
    void onlick_remote_games();
};

}  // namespace game::more_games
