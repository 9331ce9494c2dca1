/*
 * Decides whether the release date has been reached and publishes the answer in the static
 * dev_release, shared by all instances. A positive answer is also stored in the settings, and
 * later checks return on it before they look at the date or the country.
 */
#include "game/promotion/read_date.h"

#include <tuple>

#include "engine/core/engine.h"
#include "engine/services/platform.h"
#include "game/level/scene_lookup.h"
#include "game/progression/progress_keys.h"

namespace game {

bool read_date::dev_release = false;

BV_DEFINE_COMPONENT(read_date)

void read_date::describe(bv::Describe<read_date>& d) {
    d.static_field("dev_release", &read_date::dev_release);
    d.field("date", &read_date::date);
    d.field("month", &read_date::month);
    d.field("year", &read_date::year);
    d.field("expected_date", &read_date::expected_date);
    d.field("expected_month", &read_date::expected_month);
    d.field("expected_year", &read_date::expected_year);
    d.message<&read_date::Check_For_Release>("Check_For_Release");
    d.message<&read_date::set_release_year>("set_release_year");
}

bool country_held_back(bv::Engine& engine) {
    // A static that is missing or not a boolean counts as not ignoring the country.
    const std::optional<bv::Json> ignore = process_static("preloadingscene.ignore_country");
    const bool ignoring = ignore && ignore->is_boolean() && ignore->get<bool>();
    return !ignoring && engine.settings().get_string(progress::which_country) == "Pakistan";
}

void read_date::Check_For_Release() {
    bv::Settings& settings = engine().settings();
    if (!settings.has_key(progress::dev_rel)) settings.set_int(progress::dev_rel, 0);
    // Once the stored flag is set, a clock turned back or a later release year no longer closes
    // the gate.
    if (settings.get_int(progress::dev_rel) != 0) {
        dev_release = true;
        return;
    }
    const bv::CalendarDate today = bv::platform(engine()).utc_date();
    date = today.day;
    month = today.month;
    year = today.year;
    if (compare_to_release()) {
        if (!country_held_back(engine())) {
            dev_release = true;
            settings.set_int(progress::dev_rel, 1);
        }
        // Otherwise the date is looked at again on the next run.
    } else {
        dev_release = false;
    }
}

void read_date::set_release_year(int release_year) {
    expected_year = release_year;
    Check_For_Release();
}

bool read_date::compare_to_release() {
    // The tuples compare year first, then month, then day. With the default 28 May 2016, 1 June
    // 2016 passes because month 6 beats 5 and the day is not reached; 27 May 2016 fails.
    return std::tie(year, month, date) >= std::tie(expected_year, expected_month, expected_date);
}

}  // namespace game
