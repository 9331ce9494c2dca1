// The ring-score numbers every reader shares: which scores fly golden and what each one adds.
#include "game/weapon/ring_score.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(RingScore, GoldenFromTenAndBonusesForTheBestRings) {
    struct Case {
        int score;
        bool golden;
        int bullets, bullets_shown, bonus_text;
    };
    // Nine is the split case: it earns a bullet and a bonus text without flying golden, and shows
    // no bullets. Eleven and twelve share one bonus.
    const Case cases[] = {
        {0, false, 0, 0, 0}, {5, false, 0, 0, 0}, {8, false, 0, 0, 0}, {9, false, 1, 0, 3},
        {10, true, 2, 1, 3}, {11, true, 3, 2, 5}, {12, true, 3, 2, 5}, {-3, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rings::is_golden(c.score), c.golden) << c.score;
        // A score without a bonus gives null, which the checks below read as zeros; that covers
        // eight and lower, negatives included.
        const rings::Bonus* b = rings::bonus_for(c.score);
        EXPECT_EQ(b ? b->bullets : 0, c.bullets) << c.score;
        EXPECT_EQ(b ? b->bullets_shown : 0, c.bullets_shown) << c.score;
        EXPECT_EQ(b ? b->bonus_text : 0, c.bonus_text) << c.score;
    }
    EXPECT_EQ(rings::of_ring(0), rings::kBullseye);
    EXPECT_EQ(rings::of_ring(9), 2);
}

}  // namespace
}  // namespace game
