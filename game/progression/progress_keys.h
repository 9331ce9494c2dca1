// Names of the saved progress keys, the values a fresh install starts with, and the few rules
// every reader and writer shares: seeding (write only a missing key, so the first seeder wins)
// and the star strings (one digit per level, 61 characters, digits only ever raised).
#pragma once

#include <string>
#include <string_view>

namespace bv {
class Settings;
}

namespace game::progress {

// Progress and economy.
inline constexpr std::string_view total_coins = "total_coins";
inline constexpr std::string_view levels_unlocked = "levels_unlocked";
inline constexpr std::string_view stars_value1 = "stars_value1";
inline constexpr std::string_view stars_value2 = "stars_value2";
inline constexpr std::string_view stars_value3 = "stars_value3";
inline constexpr std::string_view air_strike_count = "air_strike_count";
inline constexpr std::string_view medic_pack_count = "medic_pack_count";
inline constexpr std::string_view shield_count = "shield_count";
inline constexpr std::string_view armour_selected = "armour_selected";
inline constexpr std::string_view saved_missiles = "saved_missiles";
inline constexpr std::string_view weapon_sel_1 = "weapon_sel_1";
inline constexpr std::string_view level_start_count = "level_start_count";
inline constexpr std::string_view tutorial = "tutorial";

// Settings and prompts.
inline constexpr std::string_view music = "Music";
inline constexpr std::string_view audio = "Audio";
inline constexpr std::string_view sen_value = "sen_value";
inline constexpr std::string_view language_selected = "language_selected";
inline constexpr std::string_view first_time = "first_time";
inline constexpr std::string_view which_country = "which_country";
inline constexpr std::string_view yes_no_rate_us = "yes_no_rate_us";
inline constexpr std::string_view rate_us_pressed = "rate_us_pressed";
inline constexpr std::string_view dev_rel = "dev_rel";

// Written but never read back by the game.
inline constexpr std::string_view consent = "consent";
inline constexpr std::string_view fake_loading_time_factor = "fake_loading_time_factor";
inline constexpr std::string_view level_end_total_fps = "level_end_total_fps";
inline constexpr std::string_view grenade_count = "grenade_count";
inline constexpr std::string_view rocket_count = "rocket_count";
inline constexpr std::string_view tut = "tut";
inline constexpr std::string_view music_value = "music_value";
inline constexpr std::string_view sound_value = "sound_value";
inline constexpr std::string_view armour_equipped = "armour_equipped";
inline constexpr std::string_view rate_us_propmt = "rate_us_propmt";
inline constexpr std::string_view share_us_propmt = "share_us_propmt";
inline constexpr std::string_view video_watched = "video_watched";

// Ad service.
inline constexpr std::string_view user_consent = "UserConsent";
inline constexpr std::string_view remove_ads = "RemoveAds";

// Numbered families.
[[nodiscard]] std::string shield_key(int armour);                              // "shield_0"
[[nodiscard]] std::string weapons_unlocked_key(std::string_view weapon);       // "weapons_unlocked_2"
[[nodiscard]] std::string weapon_stat_key(int weapon, std::string_view stat);  // "weapon_1_zoom"

// What the first seeder of a fresh install writes. "yes_no_rate_us" is 1 or -1 depending on how
// the first-run screen is configured, so it has no single fresh value here.
namespace fresh {
inline constexpr int total_coins = 10;
inline constexpr int levels_unlocked = 1;
inline constexpr int air_strike_count = 3;
inline constexpr int medic_pack_count = 2;
inline constexpr int shield_count = 0;
inline constexpr int armour_selected = -1;
inline constexpr int saved_missiles = 0;
inline constexpr int weapon_sel_1 = 1;
inline constexpr int level_start_count = 1;
inline constexpr int tutorial = 0;
inline constexpr float sen_value = 0.5f;
inline constexpr int language_selected = 1;
inline constexpr int first_time = 1;
inline constexpr std::string_view which_country = "";
inline constexpr int rate_us_pressed = 0;
inline constexpr int dev_rel = 0;
inline constexpr int consent = -1;
inline constexpr float fake_loading_time_factor = 6.0f;
inline constexpr float level_end_total_fps = 60.0f;
inline constexpr int grenade_count = 2;
inline constexpr int rocket_count = 2;
inline constexpr int tut = 0;
inline constexpr float music_value = 0.5f;
inline constexpr float sound_value = 0.5f;
inline constexpr int armour_equipped = 0;
inline constexpr int rate_us_propmt = 0;
inline constexpr int video_watched = 0;
}  // namespace fresh

// A key is written only when it is missing; true when this call wrote it.
bool seed_int(bv::Settings& settings, std::string_view key, int value);
bool seed_float(bv::Settings& settings, std::string_view key, float value);
bool seed_string(bv::Settings& settings, std::string_view key, std::string_view value);

// The seeds of the first-run screen, in its order, every launch: `default_coins` is its coin
// amount (10 as shipped), `direct_rate_us` seeds "yes_no_rate_us" with 1 instead of -1.
void seed_first_run(bv::Settings& settings, int default_coins = fresh::total_coins, bool direct_rate_us = false);
// The seeds of the main menu's first frame, every visit: the three star strings, its economy
// values and "levels_unlocked". It runs after the first-run screen, so most of its values only
// matter for a store that lost keys.
void seed_main_menu(bv::Settings& settings);

// The star strings: index 0 and 31..60 are never used, so every string keeps its full length.
inline constexpr int kStarStringLength = 61;
inline constexpr int kLevelsPerStarString = 30;
[[nodiscard]] std::string empty_star_string();  // 61 "0"
// "stars_value1" for levels up to 30, "stars_value2" for 31 to 60, "stars_value3" above.
[[nodiscard]] std::string_view star_key(int level);
// L mod 30, with 0 meaning 30.
[[nodiscard]] int star_index(int level);
// The stored digit of a level; 0 for a missing key, a short string or a character that is not a
// digit.
[[nodiscard]] int stars_of_level(const bv::Settings& settings, int level);
// Raises the level's digit to `stars` (0..9, first digit used) and writes the string back;
// a lower or equal count writes nothing. A missing or short string is padded with "0" first
// so a damaged store never loses the other levels' digits. True when it wrote.
bool record_stars(bv::Settings& settings, int level, int stars);
// Sum of the digits at indexes 1 to 30 of all three strings (0..360).
[[nodiscard]] int total_stars(const bv::Settings& settings);
// The digit at `index` of a star string as stored; 0 past the end of a short string or for a
// character that is not a digit, so a damaged string reads as padded with "0".
[[nodiscard]] int star_digit(std::string_view stars, int index);

}  // namespace game::progress
