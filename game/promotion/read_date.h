// The release-date gate: once the release date has passed (and the player is not in the country
// that is held back, unless the first-run screen ignores the country) ads may be shown from now
// on, remembered in "dev_rel". dev_release is what the ad requests and object gates read.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class read_date : public bv::Component {
    BV_COMPONENT(read_date)

    void awake() override { Check_For_Release(); }

    void Check_For_Release();
    // Moves the release year and runs the gate again (development builds see ads at once).
    void set_release_year(int release_year);
    // Whether (year, month, date) is on or after the expected release day.
    bool compare_to_release();

    static bool dev_release;
    int date = 0;
    int month = 0;
    int year = 0;
    int expected_date = 28;
    int expected_month = 5;
    int expected_year = 2016;
};

// The stored country is the held-back one and the first-run screen does not ignore the country.
[[nodiscard]] bool country_held_back(bv::Engine& engine);

}  // namespace game
