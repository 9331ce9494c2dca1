// The promotion feed: once per run it fetches the house-ad lists and their JPEG pictures from the
// promotion server and the player's country from the country service, keeps them in memory for
// the house interstitial, banners, icon ads and the top-new-games button, and supplies the
// account code of this build. Its object is retagged "ads_obj" and survives scene changes.
// Nothing here ever waits on the network inside a frame: requests run off the main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/world/scene/texture.h"
#include "game/promotion/promotion_deployment.h"

namespace game {

class Get_Data_From_Server : public bv::Component {
    BV_COMPONENT(Get_Data_From_Server)

    enum class screen_type { landscape = 0, potrait = 1 };
    enum class account_type { local_account = 0, global_account = 1 };
    // The publisher accounts 0..35; their codes and home hosts are deployment data.
    enum class account : int { first = 0, last = promotion::Deployment::kAccounts - 1 };

    using Picture = bv::Asset<bv::Texture>;

    void awake() override;
    void on_disable() override;
    void on_destroy() override;

    [[nodiscard]] std::string get_inst_link(int slot);
    [[nodiscard]] const bv::Texture* get_inst_image(int slot) const;
    [[nodiscard]] std::string get_me_random_inst_link();
    void check_more_inst_images();
    void check_more_native_images() {}
    void reassign_string();

    // The fields, in their declared order.
    screen_type screen_type_is = screen_type::landscape;
    std::vector<std::string> top_new_games_links;
    account_type account_nature_is = account_type::local_account;
    static int inst_random_no;
    static int inst_counter;
    int dummy_inst_var = 0;
    int how_many_inst_games_have_to_fetch = 4;
    int total_inst_ads = 8;
    std::string inst_images_account_string;
    std::vector<Picture> Inst_images;
    std::vector<std::string> inst_links;
    std::string inst_links_account_string;
    account account_is = account::first;
    int total_native_ads = 5;
    static int native_counter;
    static int native_random_no;
    std::vector<std::string> native_links;
    std::vector<std::string> native_names;
    std::string native_links_account_string;
    int how_many_native_games_have_to_fetch = 5;
    std::string native_images_account_string;
    std::vector<Picture> native_images;
    std::string account_name_is;

    // Interstitial pictures requested and not yet answered; with inst_counter they never exceed
    // the picture slots.
    int inst_pictures_in_flight = 0;

    // Longest body accepted for a list and for a picture.
    static constexpr std::size_t kMaxListBytes = 64u << 10;
    static constexpr std::size_t kMaxPictureBytes = 2u << 20;

private:
    bv::Routine country_lookup();
    bv::Routine native_list();
    bv::Routine top_new_games_list();
    bv::Routine inst_list();
    bv::Routine inst_picture(std::string url);
    bv::Routine native_pictures();

    [[nodiscard]] std::string interstitial_host() const;
    void make_arrays();

    promotion::Deployment deployment_;
};

// Runs the country look-up of the feed: when created, and again after each scene load while the
// stored country is "Pakistan".
class GeoData : public bv::Component {
    BV_COMPONENT(GeoData)

    void awake() override;
    void on_destroy() override;

private:
    bv::Routine lookup();
    int listener_ = 0;
    bool listening_ = false;
};

// The country look-up both components run: GET the service, and store the country name from a
// well-formed reply in "which_country". A failed request or a reply that is not a country leaves
// the stored value as it was.
bv::Routine look_up_country(bv::Engine& engine, promotion::Deployment deployment);

}  // namespace game
