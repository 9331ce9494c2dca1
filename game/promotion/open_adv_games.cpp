/*
 * Turns an app identifier passed by message into a store page and hands it to the URL opener. The
 * identifier is checked first, and the platform decides both which forms are accepted and which
 * store is opened.
 */
#include "game/promotion/open_adv_games.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/http.h"
#include "engine/services/platform.h"
#include "engine/services/url_opener.h"
#include "engine/services/url_tools.h"
#include "game/promotion/store_identities.h"

namespace game {

BV_DEFINE_COMPONENT(open_adv_games)

void open_adv_games::describe(bv::Describe<open_adv_games>& d) { d.message<&open_adv_games::open_link>("open_link"); }

namespace {
// Accepts 1 to 12 decimal digits and nothing else: "12345" passes, while an empty string, "12a"
// and a 13-digit number fail. Signs and blanks fail too.
bool is_number(const std::string& s) {
    if (s.empty() || s.size() > 12) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

void open_adv_games::open_link(const std::string& pkg_id) {
    const bv::PlatformKind kind = bv::platform(engine()).kind();
    const bool ios = kind == bv::PlatformKind::ios;
    if (!(bv::is_package_name(pkg_id) || (ios && is_number(pkg_id)))) {
        bv::log_warning("store page: \"" + bv::log_excerpt(pkg_id, 80) + "\" is not a package identifier");
        return;
    }
    if (ios)
        bv::url_opener(engine()).open_url(std::string(promotion::kAppStoreAppUrl) + bv::url_encode(pkg_id));
    else
        bv::url_opener(engine()).open_url(promotion::android_details_link(pkg_id));
}

}  // namespace game
