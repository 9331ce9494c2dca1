// The dual rate button: reads "RATE US" and opens links.rate_us_link until the player declined
// to rate ("yes_no_rate_us" = 0), then "MORE GAMES" with the more-games sprite, opening
// links.more_games_link. It re-reads the answer every time it is shown; the level screens call
// Do_Rate_Us_Things after the player answered.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
class Text;
}  // namespace bv

namespace game {

class rate_us_check : public bv::Component {
    BV_COMPONENT(rate_us_check)

    bv::Ref<bv::Text> text;
    bv::Ref<bv::Image> icon;
    std::string rate_us;
    std::string more_Games;

    void on_enable() override;
    void start() override;

    void Do_Rate_Us_Things();
    void call_listner();

private:
    int listener_ = 0;
};

}  // namespace game
