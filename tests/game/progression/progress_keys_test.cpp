/*
 * Checks the default values written to the settings store and the star results kept there as
 * strings of digits. Seeding writes a key only when it is absent, so the order of the seeders
 * decides which default stays. A level's stars live in one of three strings of 61 characters, at
 * an index from 1 to 30; record_stars writes that digit, while stars_of_level and total_stars read
 * it back. The tests that need a store build their own engine, so no setting passes from one to
 * the next.
 */
#include "game/progression/progress_keys.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace game::progress {
namespace {

TEST(progress_keys, FreshInstallAfterFirstRunAndMainMenu) {
    bv::Engine engine;
    bv::Settings& s = engine.settings();
    // The first-run seeding must come before the menu's, because the first value written to a key
    // is the one that stays.
    seed_first_run(s);
    seed_main_menu(s);
    EXPECT_EQ(s.get_int(total_coins), 10);
    EXPECT_EQ(s.get_int(air_strike_count), 3);  // the first-run screen wins over the menu's 2
    EXPECT_EQ(s.get_int(medic_pack_count), 2);
    EXPECT_EQ(s.get_int(levels_unlocked), 1);
    EXPECT_EQ(s.get_int(armour_selected), -1);
    EXPECT_EQ(s.get_int(tutorial), 0);
    // The fallback of 99 differs from the seeded -1, so a missing key could not pass for a seeded
    // one.
    EXPECT_EQ(s.get_int(yes_no_rate_us, 99), -1);
    EXPECT_EQ(s.get_int(consent, 99), -1);
    EXPECT_EQ(s.get_int(level_start_count), 1);
    EXPECT_FLOAT_EQ(s.get_float(sen_value), 0.5f);
    EXPECT_TRUE(s.has_key(which_country));
    EXPECT_EQ(s.get_string(which_country, "x"), "");
    for (std::string_view key : {stars_value1, stars_value2, stars_value3}) {
        EXPECT_EQ(s.get_string(key), std::string(61, '0')) << key;
    }
    EXPECT_EQ(total_stars(s), 0);
}

TEST(progress_keys, FirstRunCanSeedTheDirectRatePromptAndItsCoinAmount) {
    bv::Engine engine;
    // The amount of 250 replaces the usual 10 coins, and true stores 1 instead of -1 for the rate
    // prompt.
    seed_first_run(engine.settings(), 250, true);
    EXPECT_EQ(engine.settings().get_int(yes_no_rate_us), 1);
    EXPECT_EQ(engine.settings().get_int(total_coins), 250);
}

TEST(progress_keys, SeedersNeverOverwrite) {
    bv::Engine engine;
    bv::Settings& s = engine.settings();
    // What counts is that the key exists, not its value: a stored 0 must not be topped up to the
    // default.
    s.set_int(air_strike_count, 0);  // all used up
    s.set_int(total_coins, 3);
    s.set_int(yes_no_rate_us, 0);
    s.set_string(stars_value2, "0123");
    seed_first_run(s);
    seed_main_menu(s);
    EXPECT_EQ(s.get_int(air_strike_count), 0);
    EXPECT_EQ(s.get_int(total_coins), 3);
    EXPECT_EQ(s.get_int(yes_no_rate_us), 0);
    EXPECT_EQ(s.get_string(stars_value2), "0123");

    // The result tells whether the seeder wrote anything, so false means the key was already
    // there.
    EXPECT_FALSE(seed_int(s, air_strike_count, 1));
    EXPECT_FALSE(seed_float(s, air_strike_count, 1.0f));  // a key of another type is still there
    EXPECT_FALSE(seed_string(s, stars_value2, "x"));
    // Seeding a 0 creates the key, which is why the 5 on the next call is refused.
    EXPECT_TRUE(seed_int(s, shield_count, 0));
    EXPECT_FALSE(seed_int(s, shield_count, 5));
    EXPECT_EQ(s.get_int(shield_count), 0);
}

TEST(progress_keys, LevelsMapToStringAndIndex) {
    struct Case {
        int level;
        std::string_view key;
        int index;
    };
    // The indices follow (level - 1) % 30 + 1: level 47 gives 46 % 30 + 1 = 17, and level 60 gives
    // 59 % 30 + 1 = 30. Level 91 stays in the third string and wraps to index 1, so it shares its
    // digit with level 61.
    const Case cases[] = {{1, stars_value1, 1},  {29, stars_value1, 29}, {30, stars_value1, 30},
                          {31, stars_value2, 1}, {47, stars_value2, 17}, {60, stars_value2, 30},
                          {61, stars_value3, 1}, {90, stars_value3, 30}, {91, stars_value3, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(star_key(c.level), c.key) << c.level;
        EXPECT_EQ(star_index(c.level), c.index) << c.level;
    }
}

TEST(progress_keys, StarsLandAtTheStringBoundaries) {
    bv::Engine engine;
    bv::Settings& s = engine.settings();
    seed_main_menu(s);
    // Levels 30 and 31 are neighbours but fall on either side of a string boundary: index 30 of
    // the first string and index 1 of the second.
    EXPECT_TRUE(record_stars(s, 30, 4));
    EXPECT_TRUE(record_stars(s, 31, 2));
    EXPECT_TRUE(record_stars(s, 90, 3));
    std::string one = empty_star_string(), two = empty_star_string(), three = empty_star_string();
    one[30] = '4';
    two[1] = '2';
    three[30] = '3';
    EXPECT_EQ(s.get_string(stars_value1), one);
    EXPECT_EQ(s.get_string(stars_value2), two);
    EXPECT_EQ(s.get_string(stars_value3), three);
    EXPECT_EQ(stars_of_level(s, 30), 4);
    EXPECT_EQ(stars_of_level(s, 60), 0);
    // The sum runs over all three strings: 4 + 2 + 3 = 9.
    EXPECT_EQ(total_stars(s), 9);
}

TEST(progress_keys, LowerOrEqualResultKeepsTheHigherDigitAndWritesNothing) {
    bv::Engine engine;
    engine.trace().keep_in_memory(true);
    bv::Settings& s = engine.settings();
    seed_main_menu(s);
    ASSERT_TRUE(record_stars(s, 47, 3));
    // Drops the trace of the seeding and of the first result, so any "setting" entry found below
    // comes from the two calls that must not write.
    engine.trace().clear();
    EXPECT_FALSE(record_stars(s, 47, 2));
    EXPECT_FALSE(record_stars(s, 47, 3));
    EXPECT_TRUE(engine.trace().of_kind("setting").empty());
    EXPECT_EQ(stars_of_level(s, 47), 3);
    EXPECT_TRUE(record_stars(s, 47, 4));
    EXPECT_EQ(stars_of_level(s, 47), 4);
}

TEST(progress_keys, DamagedStarStringIsPaddedNotOverrun) {
    bv::Engine engine;
    bv::Settings& s = engine.settings();
    // Missing key, a short string and a stray character: the level's digit reads 0, the write
    // keeps what was there and fills the rest with zeros.
    EXPECT_EQ(stars_of_level(s, 5), 0);
    EXPECT_TRUE(record_stars(s, 5, 2));
    EXPECT_EQ(s.get_string(stars_value1).size(), 61u);
    EXPECT_EQ(stars_of_level(s, 5), 2);

    // Level 31 reads index 1, the stray 'x', as 0; level 32 reads index 2, the '3'. Level 60 needs
    // index 30, beyond the end of this string, so recording it has to pad the string to 61
    // characters first.
    s.set_string(stars_value2, "0x3");
    EXPECT_EQ(stars_of_level(s, 31), 0);
    EXPECT_EQ(stars_of_level(s, 32), 3);
    EXPECT_TRUE(record_stars(s, 60, 1));
    const std::string two = s.get_string(stars_value2);
    ASSERT_EQ(two.size(), 61u);
    EXPECT_EQ(two.substr(0, 3), "0x3");
    EXPECT_EQ(two[30], '1');
    // Level 5 gives 2, level 32 gives 3 and level 60 gives 1; the 'x' adds nothing.
    EXPECT_EQ(total_stars(s), 2 + 3 + 1);
}

}  // namespace
}  // namespace game::progress
