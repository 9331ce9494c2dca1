// The house interstitial: a full-screen picture of another app of the maker with install,
// privacy and close buttons, shown when the ad service raises On_Show_Custom_Interstitial (no
// network interstitial while the device is online). Slot 0 holds the authored fallback picture
// and link; later slots take the promotion feed's pictures and links (object tagged "ads_obj")
// as they arrive, never one that promotes this game or whose link is refused.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/texture.h"
#include "game/promotion/house_links.h"

namespace bv {
class RawImage;
}

namespace game {

class Get_Data_From_Server;

class Custom_Interstitial : public bv::Component {
    BV_COMPONENT(Custom_Interstitial)

    using Picture = bv::Asset<bv::Texture>;

    bv::Ref<bv::RawImage> inst_bg;
    std::vector<Picture> inst_images;
    std::vector<std::string> links;
    bv::Ref<Get_Data_From_Server> server_obj;
    int random_number_for_links = 0;

    void start() override;
    void on_enable() override;
    void on_disable() override;

    void Show_Custom_Interstitial();
    void open_game();
    void open_privacy();
    void close_btn();

private:
    void find_feed();
    [[nodiscard]] int choose_slot();
    [[nodiscard]] bool holds_picture(int slot) const;
    void copy_from_feed(int slot);

    promotion::RefusedLinks refused_;
    int subscription_ = 0;
};

}  // namespace game
