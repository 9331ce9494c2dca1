/*
 * Builds the keys of saved progress, fills in missing values and packs the stars of the levels
 * into three digit strings. The seeding functions go through seed_int, seed_float and seed_string,
 * which leave an existing key alone, so the order of the callers decides which default lands. The
 * star functions turn a level into a key with star_key and a position with star_index, then read
 * through digit_at, which tolerates short strings.
 */
#include "game/progression/progress_keys.h"

#include "engine/services/settings.h"

namespace game::progress {

std::string shield_key(int armour) { return "shield_" + std::to_string(armour); }

std::string weapons_unlocked_key(std::string_view weapon) { return "weapons_unlocked_" + std::string(weapon); }

std::string weapon_stat_key(int weapon, std::string_view stat) {
    return "weapon_" + std::to_string(weapon) + "_" + std::string(stat);
}

// The test is for the key, not its value: a player who spent down to 0 coins keeps 0 and is not
// given the default again.
bool seed_int(bv::Settings& settings, std::string_view key, int value) {
    if (settings.has_key(key)) return false;
    settings.set_int(key, value);
    return true;
}

bool seed_float(bv::Settings& settings, std::string_view key, float value) {
    if (settings.has_key(key)) return false;
    settings.set_float(key, value);
    return true;
}

bool seed_string(bv::Settings& settings, std::string_view key, std::string_view value) {
    if (settings.has_key(key)) return false;
    settings.set_string(key, value);
    return true;
}

void seed_first_run(bv::Settings& settings, int default_coins, bool direct_rate_us) {
    // The batch needs a name to last until the function returns; an unnamed one would be destroyed
    // at the end of this statement, before the first seed.
    const bv::SettingsBatch seeds = settings.batch();
    seed_int(settings, consent, fresh::consent);
    seed_int(settings, level_start_count, fresh::level_start_count);
    seed_string(settings, which_country, fresh::which_country);
    seed_float(settings, fake_loading_time_factor, fresh::fake_loading_time_factor);
    seed_int(settings, total_coins, default_coins);
    seed_float(settings, level_end_total_fps, fresh::level_end_total_fps);
    seed_float(settings, sen_value, fresh::sen_value);
    seed_int(settings, air_strike_count, fresh::air_strike_count);
    seed_int(settings, medic_pack_count, fresh::medic_pack_count);
    // Once stored, a different direct_rate_us on a later launch changes nothing.
    seed_int(settings, yes_no_rate_us, direct_rate_us ? 1 : -1);
    seed_int(settings, grenade_count, fresh::grenade_count);
    seed_int(settings, rocket_count, fresh::rocket_count);
    seed_int(settings, tut, fresh::tut);
    seed_int(settings, rate_us_pressed, fresh::rate_us_pressed);
    seed_float(settings, music_value, fresh::music_value);
    seed_float(settings, sound_value, fresh::sound_value);
}

void seed_main_menu(bv::Settings& settings) {
    const bv::SettingsBatch seeds = settings.batch();
    const std::string zeros = empty_star_string();
    seed_string(settings, stars_value1, zeros);
    seed_string(settings, stars_value2, zeros);
    seed_string(settings, stars_value3, zeros);
    seed_int(settings, total_coins, 10);
    // After seed_first_run has stored 3 this writes nothing; the 2 lands only when the key is
    // missing.
    seed_int(settings, air_strike_count, 2);
    seed_int(settings, medic_pack_count, 2);
    seed_int(settings, armour_selected, fresh::armour_selected);
    seed_int(settings, armour_equipped, fresh::armour_equipped);
    seed_int(settings, rate_us_propmt, fresh::rate_us_propmt);
    seed_int(settings, tutorial, fresh::tutorial);
    seed_int(settings, levels_unlocked, fresh::levels_unlocked);
}

std::string empty_star_string() { return std::string(kStarStringLength, '0'); }

// Together with star_index this gives each level from 1 to 90 its own digit: 30 is index 30 of the
// first string, 31 is index 1 of the second, 90 is index 30 of the third.
std::string_view star_key(int level) {
    if (level <= kLevelsPerStarString) return stars_value1;
    if (level <= 2 * kLevelsPerStarString) return stars_value2;
    return stars_value3;
}

int star_index(int level) {
    int i = level % kLevelsPerStarString;
    // Negative levels never reach here from the game; keep the index inside 1..30 anyway.
    if (i < 0) i += kLevelsPerStarString;
    return i == 0 ? kLevelsPerStarString : i;
}

namespace {

// Out-of-range indexes and non-digits count as 0, so callers need no length check before reading.
int digit_at(const std::string& s, int index) {
    if (index < 0 || index >= static_cast<int>(s.size())) return 0;
    char c = s[static_cast<std::size_t>(index)];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

int stars_of_level(const bv::Settings& settings, int level) {
    return digit_at(settings.get_string(star_key(level)), star_index(level));
}

// Level 33 with 2 stars goes to "stars_value2", index 3, and is written only if the digit there is
// 0 or 1. A count of 0 never writes, since no stored digit reads lower.
bool record_stars(bv::Settings& settings, int level, int stars) {
    const std::string_view key = star_key(level);
    const int index = star_index(level);
    std::string s = settings.get_string(key);
    if (digit_at(s, index) >= stars) return false;
    // Must come before the assignment below: the index can be as high as 30, which a short string
    // may not reach.
    if (static_cast<int>(s.size()) < kStarStringLength) s.resize(kStarStringLength, '0');
    s[static_cast<std::size_t>(index)] = std::to_string(stars).front();
    settings.set_string(key, s);
    return true;
}

int total_stars(const bv::Settings& settings) {
    int sum = 0;
    for (std::string_view key : {stars_value1, stars_value2, stars_value3}) {
        const std::string s = settings.get_string(key);
        for (int i = 1; i <= kLevelsPerStarString; ++i) sum += digit_at(s, i);
    }
    return sum;
}

// Takes a raw string position, not a level; a caller holding a level has to convert it with
// star_index first.
int star_digit(std::string_view stars, int index) { return digit_at(std::string(stars), index); }

}  // namespace game::progress
