/*
 * Keeps the store, privacy and social links in process-wide statics that are filled in two stages.
 * Some statics get a value at program start from the built-in identities. When a links component
 * wakes, it completes its own empty fields from the deployed identities, and select_links then
 * copies the fields for the chosen store into the statics, with iOS values written last.
 */
#include "game/promotion/links.h"

#include "engine/core/engine.h"
#include "engine/services/platform.h"
#include "game/promotion/store_identities.h"

namespace game {

namespace {
// The program-start values: the maker's developer page and privacy page as the game ships them;
// a deployment with other identities replaces them when the first link table is created.
const promotion::StoreIdentities kBuiltIn{};
}  // namespace

std::string links::rate_us_link;
std::string links::more_games_link;
// These initialisers read kBuiltIn, so it must stay above them: globals in one source file are
// initialised in the order they are written. rate_us_link and more_games_link stay empty until
// select_links runs.
std::string links::more_games_link1 = promotion::android_developer_link(kBuiltIn.developer_name);
std::string links::privacy_link = kBuiltIn.privacy_link;
std::string links::fb_link = kBuiltIn.social_link;

BV_DEFINE_COMPONENT(links)

void links::describe(bv::Describe<links>& d) {
    d.field("plate_form", &links::plate_form);
    d.field("android_app_link", &links::android_app_link);
    d.field("android_more_games", &links::android_more_games);
    d.field("ios_rate_app", &links::ios_rate_app);
    d.field("ios_more_app", &links::ios_more_app);
    d.field("amazon_app_link", &links::amazon_app_link);
    d.field("amazon_more_games", &links::amazon_more_games);
    d.static_field("rate_us_link", &links::rate_us_link);
    d.static_field("more_games_link", &links::more_games_link);
    d.static_field("more_games_link1", &links::more_games_link1);
    d.static_field("privacy_link", &links::privacy_link);
    d.static_field("fb_link", &links::fb_link);
    d.message<&links::select_links>("select_links");
}

void links::awake() {
    // The fields are the store identities unless the scene authored its own.
    const promotion::StoreIdentities& ids = promotion::store_identities(engine());
    if (android_app_link.empty()) android_app_link = promotion::android_details_link(ids.android_package);
    if (android_more_games.empty()) android_more_games = promotion::android_developer_link(ids.developer_name);
    if (ios_rate_app.empty()) ios_rate_app = ids.ios_app_id;
    if (ios_more_app.empty()) ios_more_app = ids.ios_app_id;
    if (amazon_app_link.empty()) amazon_app_link = promotion::amazon_link(ids.amazon_package, false);
    if (amazon_more_games.empty()) amazon_more_games = promotion::amazon_link(ids.amazon_package, true);
    // These two have no instance field a scene could author, so a waking component always replaces
    // them with the deployed values.
    privacy_link = ids.privacy_link;
    fb_link = ids.social_link;
    select_links();
}

void links::start() { select_links(); }

// Only copies the Android and Amazon links, so the fields must be complete before it runs; awake
// sees to that.
void links::select_links() {
    if (plate_form == game_for::amazon) {
        rate_us_link = amazon_app_link;
        more_games_link = amazon_more_games;
    } else {
        rate_us_link = android_app_link;
        more_games_link = android_more_games;
        more_games_link1 = android_more_games;
    }
    // Must come after the store choice: it overwrites all three statics, so plate_form has no
    // effect on iOS.
    if (bv::platform(engine()).kind() == bv::PlatformKind::ios) {
        const std::string app_url(promotion::kAppStoreAppUrl);
        rate_us_link = app_url + ios_rate_app;
        more_games_link = app_url + ios_more_app;
        more_games_link1 = app_url + ios_more_app;
    }
}

}  // namespace game
