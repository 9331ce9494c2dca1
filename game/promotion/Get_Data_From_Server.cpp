/*
 * Downloads the promotion feed, lists of links and names as well as JPEG pictures, into slot
 * arrays that other components read. awake loads the deployment, builds the base addresses, sizes
 * the arrays and starts one routine per download; check_more_inst_images later asks for one more
 * interstitial picture. Slot 0 is left unfilled by the downloads here, which start at slot 1. The
 * address strings are shared state: picture numbers are appended to them, so reassign_string has
 * to restore the base before each new number. A separate component repeats only the country
 * look-up as scenes load.
 */
#include "game/promotion/Get_Data_From_Server.h"

#include <algorithm>

#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/http.h"
#include "engine/services/http_picture.h"
#include "game/progression/progress_keys.h"
#include "game/promotion/feed_replies.h"

namespace game {

namespace {

// Authored counts are clamped to this many slots, so a wrong scene value cannot make the feed
// hold (or fetch) an unbounded number of things.
constexpr int kMaxSlots = 64;

bv::HttpOptions list_options() {
    bv::HttpOptions o;
    o.max_body_bytes = Get_Data_From_Server::kMaxListBytes;
    return o;
}

bv::JpegLimits picture_limits() {
    bv::JpegLimits l;
    l.max_bytes = Get_Data_From_Server::kMaxPictureBytes;
    return l;
}

// One slot more than the count, because index 0 is left free and counted entries start at 1: 5
// gives 6 slots, -3 gives 1, and 1000 is cut to 64 and gives 65.
std::size_t slots(int count) { return static_cast<std::size_t>(std::clamp(count, 0, kMaxSlots)) + 1u; }

template <class T>
bool in_range(const std::vector<T>& v, int slot) {
    return slot >= 0 && static_cast<std::size_t>(slot) < v.size();
}

// Address and error text are shortened with log_excerpt before logging, since both can carry text
// of arbitrary length from outside.
void log_failed(std::string_view what, const std::string& url, const std::string& error) {
    bv::log_warning("promotion: " + std::string(what) + " " + bv::log_excerpt(url, 160) + ": " +
                    bv::log_excerpt(error));
}

}  // namespace

// Static, so readers such as Custom_Interstitial get the counter and the number without holding a
// reference to the feed object.
int Get_Data_From_Server::inst_random_no = 0;
int Get_Data_From_Server::inst_counter = 0;
int Get_Data_From_Server::native_counter = 0;
int Get_Data_From_Server::native_random_no = 0;

BV_DEFINE_COMPONENT(Get_Data_From_Server)

void Get_Data_From_Server::describe(bv::Describe<Get_Data_From_Server>& d) {
    d.field("screen_type_is", &Get_Data_From_Server::screen_type_is);
    d.field("top_new_games_links", &Get_Data_From_Server::top_new_games_links);
    d.field("account_nature_is", &Get_Data_From_Server::account_nature_is);
    d.static_field("inst_random_no", &Get_Data_From_Server::inst_random_no);
    d.static_field("inst_counter", &Get_Data_From_Server::inst_counter);
    d.field("dummy_inst_var", &Get_Data_From_Server::dummy_inst_var);
    d.field("how_many_inst_games_have_to_fetch", &Get_Data_From_Server::how_many_inst_games_have_to_fetch);
    d.field("total_inst_ads", &Get_Data_From_Server::total_inst_ads);
    d.field("inst_images_account_string", &Get_Data_From_Server::inst_images_account_string);
    d.field("Inst_images", &Get_Data_From_Server::Inst_images);
    d.field("inst_links", &Get_Data_From_Server::inst_links);
    d.field("inst_links_account_string", &Get_Data_From_Server::inst_links_account_string);
    d.field("account_is", &Get_Data_From_Server::account_is);
    d.field("total_native_ads", &Get_Data_From_Server::total_native_ads);
    d.static_field("native_counter", &Get_Data_From_Server::native_counter);
    d.static_field("native_random_no", &Get_Data_From_Server::native_random_no);
    d.field("native_links", &Get_Data_From_Server::native_links);
    d.field("native_names", &Get_Data_From_Server::native_names);
    d.field("native_links_account_string", &Get_Data_From_Server::native_links_account_string);
    d.field("how_many_native_games_have_to_fetch", &Get_Data_From_Server::how_many_native_games_have_to_fetch);
    d.field("native_images_account_string", &Get_Data_From_Server::native_images_account_string);
    d.field("native_images", &Get_Data_From_Server::native_images);
    d.field("account_name_is", &Get_Data_From_Server::account_name_is);
    d.field("inst_pictures_in_flight", &Get_Data_From_Server::inst_pictures_in_flight);
    d.message<&Get_Data_From_Server::check_more_inst_images>("check_more_inst_images");
    d.message<&Get_Data_From_Server::check_more_native_images>("check_more_native_images");
    d.message<&Get_Data_From_Server::reassign_string>("reassign_string");
}

// The order matters: reassign_string needs the hosts from the deployment, and make_arrays must run
// before the routines, which write into the slots. The tag is how other components find this
// object.
void Get_Data_From_Server::awake() {
    game_object().set_tag("ads_obj");
    deployment_ = promotion::load_deployment(engine());
    reassign_string();
    game_object().set_survives_scene_changes(true);

    make_arrays();
    // Started before the host check, because the look-up uses its own address and works without
    // the picture hosts.
    start_routine(look_up_country(engine(), deployment_));
    // Without hosts (a build not deployed) there is nothing to fetch; the slots stay empty.
    if (deployment_.local_host.empty() || deployment_.global_host.empty()) return;

    start_routine(native_list());
    start_routine(top_new_games_list());

    // Chosen before inst_list starts, since that routine begins copying links at this number. The
    // max keeps the upper bound from dropping below 1 when the authored count is 0.
    inst_random_no = random_int(1, std::max(1, total_inst_ads));
    // Appends to the base that reassign_string built above; a base ending in "/inst/" becomes
    // "/inst/3.jpg" for number 3.
    inst_images_account_string += std::to_string(inst_random_no) + ".jpg";
    start_routine(inst_list());
    start_routine(inst_picture(inst_images_account_string));

    native_random_no = 1;
    native_images_account_string += std::to_string(native_random_no) + ".jpg";
    start_routine(native_pictures());
}

void Get_Data_From_Server::on_disable() {
    // The engine stops this component's routines with it; what they were waiting for is dropped.
    stop_all_routines();
    // A routine stopped while waiting never reaches its own decrement, so the count is cleared
    // here; otherwise the lost downloads would go on occupying slots in check_more_inst_images.
    inst_pictures_in_flight = 0;
}

void Get_Data_From_Server::on_destroy() {
    stop_all_routines();
    inst_pictures_in_flight = 0;
}

// assign replaces the old contents, so this also empties whatever the arrays held from the scene.
void Get_Data_From_Server::make_arrays() {
    top_new_games_links.assign(slots(total_inst_ads), std::string());
    Inst_images.assign(slots(how_many_inst_games_have_to_fetch), Picture{});
    inst_links.assign(slots(how_many_inst_games_have_to_fetch), std::string());
    native_images.assign(slots(total_native_ads), Picture{});
    native_links.assign(slots(total_native_ads), std::string());
    native_names.assign(slots(total_native_ads), std::string());
}

std::string Get_Data_From_Server::interstitial_host() const {
    return account_nature_is == account_type::global_account ? deployment_.global_host : deployment_.local_host;
}

// Rebuilds the addresses from scratch and thereby removes a picture number appended earlier.
// Without it, number 4 after number 3 would give "3.jpg4.jpg". An account or screen type outside
// the known values leaves the interstitial addresses untouched.
void Get_Data_From_Server::reassign_string() {
    if ((account_nature_is == account_type::local_account || account_nature_is == account_type::global_account) &&
        (screen_type_is == screen_type::landscape || screen_type_is == screen_type::potrait)) {
        const std::string base =
            "https://" + interstitial_host() + (screen_type_is == screen_type::potrait ? "/potrait/inst/" : "/inst/");
        inst_images_account_string = base;
        inst_links_account_string = base + "inst_links.html";
    }
    // account_is serves as an index into the deployment's accounts; outside that range the native
    // addresses and the account name keep their values. The host here follows the account's own
    // global flag, not account_nature_is.
    const int a = static_cast<int>(account_is);
    if (a >= 0 && a < static_cast<int>(deployment_.accounts.size())) {
        const promotion::PublisherAccount& account = deployment_.accounts[static_cast<std::size_t>(a)];
        const std::string& home = account.global ? deployment_.global_host : deployment_.local_host;
        const std::string base = "https://" + home + "/" + account.code + "/native/";
        account_name_is = account.code;
        native_links_account_string = base + "native_links_" + account.code + ".html";
        native_images_account_string = base;
    }
}

// Returns a copy, and an empty string both for a bad slot and for one whose link has not arrived,
// so callers have one case to test.
std::string Get_Data_From_Server::get_inst_link(int slot) {
    return in_range(inst_links, slot) ? inst_links[static_cast<std::size_t>(slot)] : std::string();
}

const bv::Texture* Get_Data_From_Server::get_inst_image(int slot) const {
    return in_range(Inst_images, slot) ? Inst_images[static_cast<std::size_t>(slot)].get() : nullptr;
}

// Draws from the top games list, not from inst_links. The result is empty until that list has been
// stored.
std::string Get_Data_From_Server::get_me_random_inst_link() {
    const int slot = random_int(1, std::max(1, total_inst_ads));
    return in_range(top_new_games_links, slot) ? top_new_games_links[static_cast<std::size_t>(slot)] : std::string();
}

// Requests at most one picture per call. With 4 to fetch, 2 held and 2 in flight, the sum is 4 and
// nothing starts; if one of those fails, the next call can start a replacement.
void Get_Data_From_Server::check_more_inst_images() {
    reassign_string();
    if (deployment_.local_host.empty() || deployment_.global_host.empty()) return;
    // Pictures still on their way count as held, so overlapping requests cannot overfill the slots.
    if (inst_counter + inst_pictures_in_flight >= how_many_inst_games_have_to_fetch) return;
    // Steps to the next number and wraps round: with 6 ads, 5 is followed by 6, and 6 by 1.
    if (inst_random_no >= total_inst_ads) inst_random_no = 0;
    ++inst_random_no;
    inst_images_account_string += std::to_string(inst_random_no) + ".jpg";
    start_routine(inst_picture(inst_images_account_string));
}

// The reply lists all links first and then all names. With 3 apps, entries 0 to 2 go to
// native_links 1 to 3 and entries 3 to 5 to native_names 1 to 3. A shorter reply fills fewer
// slots, and entries past twice the app count are ignored.
bv::Routine Get_Data_From_Server::native_list() {
    const std::string url = native_links_account_string;
    bv::HttpResponse r = co_await bv::http_get(engine(), url, list_options());
    if (!r.ok) {
        log_failed("native list", url, r.error);
        co_return;
    }
    const std::optional<std::vector<std::string>> entries = promotion::split_list(r.body, true);
    const int apps = static_cast<int>(native_links.size()) - 1;
    // The entries are checked in full before the first is stored, so a bad reply leaves both
    // arrays as they were instead of half replaced.
    bool good = entries.has_value();
    for (std::size_t i = 0; good && i < entries->size() && i < static_cast<std::size_t>(2 * apps); ++i)
        good = i < static_cast<std::size_t>(apps) ? promotion::is_store_link((*entries)[i])
                                                  : promotion::is_display_name((*entries)[i]);
    if (!good) {
        log_failed("native list", url, "not a list of links and names");
        co_return;
    }
    const std::vector<std::string>& e = *entries;
    for (int i = 0; i < apps && static_cast<std::size_t>(i) < e.size(); ++i)
        native_links[static_cast<std::size_t>(i) + 1] = e[static_cast<std::size_t>(i)];
    for (int i = 0; i < apps && static_cast<std::size_t>(apps + i) < e.size(); ++i)
        native_names[static_cast<std::size_t>(i) + 1] = e[static_cast<std::size_t>(apps + i)];
}

// Reads the same address as inst_list but keeps the entries in their listed order, entry 0 in slot
// 1, up to the size of the array.
bv::Routine Get_Data_From_Server::top_new_games_list() {
    const std::string url = inst_links_account_string;
    bv::HttpResponse r = co_await bv::http_get(engine(), url, list_options());
    if (!r.ok) {
        log_failed("top new games list", url, r.error);
        co_return;
    }
    // Commas only: a line break stays inside its entry.
    const std::optional<std::vector<std::string>> entries = promotion::split_list(r.body, false);
    if (!entries) {
        log_failed("top new games list", url, "not a list");
        co_return;
    }
    for (std::size_t i = 0; i + 1 < top_new_games_links.size() && i < entries->size(); ++i)
        top_new_games_links[i + 1] = (*entries)[i];
}

// Copies links starting at the number of the first picture, so the links follow the order in which
// pictures are requested. With 6 ads, 4 to keep and a start at number 5, slots 1 to 4 receive
// entries 4, 5, 0 and 1.
bv::Routine Get_Data_From_Server::inst_list() {
    const std::string url = inst_links_account_string;
    bv::HttpResponse r = co_await bv::http_get(engine(), url, list_options());
    if (!r.ok) {
        log_failed("interstitial list", url, r.error);
        co_return;
    }
    const std::optional<std::vector<std::string>> entries = promotion::split_list(r.body, true);
    // One entry that is not a store link rejects the whole list; dropping just that entry would
    // shift the later links against their picture numbers.
    const bool good = entries && std::all_of(entries->begin(), entries->end(), promotion::is_store_link);
    if (!good) {
        log_failed("interstitial list", url, "not a list of links");
        co_return;
    }
    const std::vector<std::string>& e = *entries;
    const int m = static_cast<int>(e.size());
    // The array may be smaller than the authored count, as slots cuts it: a count of 100 gives 65
    // slots, of which 64 can be filled from index 1.
    const int keep = std::min(how_many_inst_games_have_to_fetch, static_cast<int>(inst_links.size()) - 1);
    int i = inst_random_no - 1;
    while (i <= m && dummy_inst_var < keep) {
        // The wrap follows the authored ad count, not the reply's length. A list shorter than that
        // count ends the copying at its last entry through the check below.
        if (i >= total_inst_ads) i = 0;
        if (i < 0 || i >= m) break;
        ++dummy_inst_var;
        inst_links[static_cast<std::size_t>(dummy_inst_var)] = e[static_cast<std::size_t>(i)];
        ++i;
    }
}

// Takes the address by value, so the routine owns its copy while it waits; the member string is
// rebuilt for the next request in the meantime.
bv::Routine Get_Data_From_Server::inst_picture(std::string url) {
    ++inst_pictures_in_flight;
    // The name is made before the wait, because inst_random_no may have moved on by the time the
    // reply arrives.
    const std::string name = "promotion/inst_" + std::to_string(inst_random_no);
    bv::HttpResponse r = co_await bv::http_get_jpeg(engine(), url, name, picture_limits());
    // Comes before the failure check, so a failed download gives its place back too.
    --inst_pictures_in_flight;
    if (!r.ok) {
        log_failed("interstitial picture", url, r.error);
        co_return;
    }
    if (inst_counter + 1 >= static_cast<int>(Inst_images.size())) {
        bv::log_warning("promotion: interstitial picture slots are full; " + bv::log_excerpt(url, 160) + " dropped");
        co_return;
    }
    // Slots fill in the order the pictures arrive, and a failed download leaves no gap. The
    // counter is raised first, so the first picture lands in slot 1.
    ++inst_counter;
    Picture& slot = Inst_images[static_cast<std::size_t>(inst_counter)];
    slot.ptr = std::static_pointer_cast<const bv::Texture>(r.payload);
    slot.name = name;
}

// Fetches one picture after another, five requests in total. With 3 native ads the numbers run 1,
// 2, 3, 1, 2. A picture goes to the slot of its own number, so a failed request leaves that slot
// as it was and the next number is still tried.
bv::Routine Get_Data_From_Server::native_pictures() {
    constexpr int kSteps = 5;
    for (int step = 1; step <= kSteps; ++step) {
        const std::string url = native_images_account_string;
        const std::string name = "promotion/native_" + std::to_string(native_random_no);
        bv::HttpResponse r = co_await bv::http_get_jpeg(engine(), url, name, picture_limits());
        if (!r.ok) {
            log_failed("native picture", url, r.error);
        } else if (in_range(native_images, native_random_no) && native_random_no > 0) {
            Picture& slot = native_images[static_cast<std::size_t>(native_random_no)];
            slot.ptr = std::static_pointer_cast<const bv::Texture>(r.payload);
            slot.name = name;
        }
        if (step == kSteps) break;
        // Drops the previous number from the address before the next one is appended below.
        reassign_string();
        if (native_random_no == total_native_ads) native_random_no = 0;
        ++native_random_no;
        native_images_account_string += std::to_string(native_random_no) + ".jpg";
    }
}

bv::Routine Get_Data_From_Server::country_lookup() { return look_up_country(engine(), deployment_); }

// Shared by both components of the feed, hence a free function. The deployment is passed by value,
// so the routine has its own copy across the wait; the engine is only referenced and must outlive
// it. An empty address ends the routine without a request.
bv::Routine look_up_country(bv::Engine& engine, promotion::Deployment deployment) {
    if (deployment.country_url.empty()) co_return;
    bv::HttpOptions options;
    // 16 shifted left by 10 is 16384 bytes, the most this reply may hold.
    options.max_body_bytes = 16u << 10;
    bv::HttpResponse r = co_await bv::http_get(engine, deployment.country_url, options);
    // Unknown stays unknown: a failed look-up never stores a guessed country.
    if (!r.ok) {
        log_failed("country look-up", deployment.country_url, r.error);
        co_return;
    }
    const std::optional<std::string> country = promotion::parse_country_reply(r.body, deployment.country_member);
    if (!country) {
        log_failed("country look-up", deployment.country_url, "the reply names no country: " + r.body);
        co_return;
    }
    // Overwrites the stored value, unlike the seeding functions, which would leave the seeded
    // entry in place.
    engine.settings().set_string(progress::which_country, *country);
}

// ---------------------------------------------------------------------------------------------

BV_DEFINE_COMPONENT(GeoData)

void GeoData::describe(bv::Describe<GeoData>&) {}

// Looks the country up once now and again after a scene load while the stored country is the one
// compared below. Any other stored value, an empty one included, starts no further request from
// the listener.
void GeoData::awake() {
    start_routine(lookup());
    listener_ = bv::SceneManager::of(engine()).add_scene_loaded_listener([this](const std::string&) {
        if (engine().settings().get_string(progress::which_country) == "Pakistan") start_routine(lookup());
    });
    listening_ = true;
}

// The listener captures this component, so it has to go before the component does. The flag covers
// a destroy without a preceding awake, when there is no registration to remove.
void GeoData::on_destroy() {
    if (listening_) bv::SceneManager::of(engine()).remove_scene_loaded_listener(listener_);
    listening_ = false;
}

// Loads the deployment anew for each look-up, as this component keeps none of its own.
bv::Routine GeoData::lookup() { return look_up_country(engine(), promotion::load_deployment(engine())); }

}  // namespace game
