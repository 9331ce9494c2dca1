// The ring-score rule in one place: a board scores kBullseye for its innermost ring down to
// kBullseye − i for ring i and kMissed outside every ring; kGolden or more flies as the golden
// bullet; the best rings earn bonus bullets on the HUD; exactly kTutorialAim finishes the
// tutorial's aim step. The board, the rifle, the HUD and the tutorial all read these numbers.
#pragma once

namespace game::rings {

inline constexpr int kBullseye = 11;
inline constexpr int kMissed = 0;
inline constexpr int kGolden = 10;
inline constexpr int kTutorialAim = 5;

// What a scored ring adds on the HUD: bullets that count towards the bullet star and the coins,
// how many the "+N" bullet text shows (0: no text), and the bonus text beside the timer.
struct Bonus {
    int at_least;
    int bullets;
    int bullets_shown;
    int bonus_text;
};
// Best first: a score takes the first row it reaches.
inline constexpr Bonus kBonuses[] = {
    {kBullseye, 3, 2, 5},
    {kGolden, 2, 1, 3},
    {9, 1, 0, 3},
};

// The bonus row of a score, or nullptr below every row.
[[nodiscard]] constexpr const Bonus* bonus_for(int score) {
    for (const Bonus& b : kBonuses)
        if (score >= b.at_least) return &b;
    return nullptr;
}

// Ring i of a board (0 the innermost) scores this.
[[nodiscard]] constexpr int of_ring(int ring) { return kBullseye - ring; }

[[nodiscard]] constexpr bool is_golden(int score) { return score >= kGolden; }

}  // namespace game::rings
