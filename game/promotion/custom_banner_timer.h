// The house banner: a strip with another app's icon, name and install button that stands in for
// network banners. It answers the ad service's On_Show_Custom_Banner (on_btn_banner) and
// On_Hide_Custom_Banner (close_btn_banner), rotates every 3 s through slots 1..5, and on its
// first frame copies the promotion feed's apps (object tagged "ads_obj") over the authored
// fallbacks and has all their icons uploaded before the first turn shows one. Its object is
// tagged "custom_banner_timer" for the panels' BannerHandlerScript.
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

class custom_banner_timer : public bv::Component {
    BV_COMPONENT(custom_banner_timer)

    static constexpr double kRotationSeconds = 3.0;

    bv::Ref<bv::GameObject> banner_obj;
    bv::Ref<bv::RawImage> icon;
    bv::Ref<bv::Text> game_name;
    std::vector<bv::Asset<bv::Texture>> game_images;
    std::vector<std::string> game_names;
    std::vector<std::string> games_links;
    int rand = 1;
    bv::Ref<Get_Data_From_Server> server_script;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;

    void on_btn_banner();
    void close_btn_banner();
    void open_link();

    [[nodiscard]] bool rotating() const { return rotation_ != 0; }

private:
    void find_feed();
    void stop_rotation();
    void hide();
    bv::Routine rotation();

    promotion::RefusedLinks refused_;
    bv::RoutineId rotation_ = 0;
    int show_subscription_ = 0;
    int hide_subscription_ = 0;
};

}  // namespace game
