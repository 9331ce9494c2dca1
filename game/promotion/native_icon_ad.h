// An icon ad on a menu panel: another app's icon and name, changing every 3 s through slots
// 1..5; tapping it opens that app's store page, the sponsored marker opens the ad network's
// privacy page. Each time it is enabled it copies the promotion feed's apps (object tagged
// "ads_obj") over the authored fallbacks; offline it hides its own object instead.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/texture.h"
#include "game/promotion/house_links.h"

namespace bv {
class RawImage;
class Text;
}  // namespace bv

namespace game {

class Get_Data_From_Server;

class native_icon_ad : public bv::Component {
    BV_COMPONENT(native_icon_ad)

    static constexpr double kRotationSeconds = 3.0;

    bv::Ref<bv::RawImage> icon;
    bv::Ref<bv::Text> game_name;
    std::vector<bv::Asset<bv::Texture>> game_images;
    std::vector<std::string> game_names;
    std::vector<std::string> games_links;
    bv::Ref<Get_Data_From_Server> server_script;
    int rand = 1;

    void on_enable() override;
    void start() override;
    void on_disable() override;
    void on_destroy() override;

    void open_link();
    void open_sponsored_link();

private:
    void find_feed();
    bv::Routine rotation();

    promotion::RefusedLinks refused_;
    bv::RoutineId rotation_ = 0;
};

}  // namespace game
