#include "game/level/level_record_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/level/array_start_pos.h"

namespace game {
namespace {

std::string number_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

std::vector<std::string> level_record_problems(const bv::Json& f) {
    std::vector<std::string> out;
    if (!f.is_object()) {
        out.push_back("the level record's fields must be an object");
        return out;
    }
    const array_start_pos defaults;
    auto number = [&](const char* key, double fallback) {
        auto it = f.find(key);
        return it != f.end() && it->is_number() ? it->get<double>() : fallback;
    };
    // Whole numbers in 64 bits, so that no value read here can overflow a sum below.
    auto whole = [&](const char* key, int fallback) -> std::int64_t {
        const double v = number(key, fallback);
        if (!std::isfinite(v)) return fallback;
        return static_cast<std::int64_t>(std::clamp(v, -9.0e15, 9.0e15));
    };
    const std::int64_t bullets = whole("total_bullets", defaults.total_bullets);
    const std::int64_t required = whole("require_score", defaults.require_score);
    const double total_time = number("total_time", defaults.total_time);
    const double star_time = number("star_time", defaults.star_time);
    const std::int64_t rings = whole("more_than_rings", defaults.more_than_rings);
    const std::int64_t value = whole("more_than_value", defaults.more_than_value);
    const std::int64_t save = whole("save_bullets", defaults.save_bullets);

    // Every entry that may name a template takes a spawn slot; negative ones never do.
    std::size_t placed = 0;
    if (auto it = f.find("level_elements"); it != f.end() && it->is_array())
        for (const bv::Json& e : *it)
            if (e.is_number_integer() && (e.is_number_unsigned() || e.get<std::int64_t>() >= 0)) ++placed;
    const bv::Json none = bv::Json::array();
    auto spawns_it = f.find("array_enemy_pos");
    const bv::Json& spawns = spawns_it != f.end() && spawns_it->is_array() ? *spawns_it : none;
    if (placed > spawns.size())
        out.push_back("level_elements places " + std::to_string(placed) + " objects but array_enemy_pos has " +
                      std::to_string(spawns.size()) + " spawn points");
    // The level starter stops at the first missing point it needs.
    for (std::size_t i = 0; i < spawns.size() && i < placed; ++i)
        if (spawns[i].is_null()) out.push_back("array_enemy_pos[" + std::to_string(i) + "]: spawn point not set");

    auto player_start = f.find("player_start_pos");
    if (player_start == f.end() || player_start->is_null()) out.push_back("player_start_pos: not set");

    // The countdown ends a level by time only when the time left lands on whole seconds.
    if (!(total_time > 0.0) || std::floor(total_time) != total_time)
        out.push_back("total_time " + number_text(total_time) +
                      ": the level time must be a whole number of seconds above 0");
    if (!(star_time >= 0.0 && star_time < total_time))
        out.push_back("star_time " + number_text(star_time) + ": the time star must lie inside the level time (0 to " +
                      number_text(total_time) + " s)");

    if (bullets <= 0) out.push_back("total_bullets " + std::to_string(bullets) + ": a level needs bullets");
    // The HUD gives up as soon as the bullets left could not close the gap at ten points
    // each, so even bullseyes cannot win more than ten points a bullet plus one.
    const std::int64_t reachable = std::max<std::int64_t>(0, bullets) * 10 + (bullets > 0 ? 1 : 0);
    if (required <= 0 || required > reachable)
        out.push_back("require_score " + std::to_string(required) + ": cannot be reached with " +
                      std::to_string(bullets) + " bullets (from 1 to " + std::to_string(reachable) + ")");
    if (rings < 0 || rings > bullets)
        out.push_back("more_than_rings " + std::to_string(rings) +
                      ": the high hits needed must lie between 0 and the " + std::to_string(bullets) + " bullets");
    if (value < 1 || value > 11) out.push_back("more_than_value " + std::to_string(value) + ": a hit scores 1 to 11");
    if (save < 0 || save > 3 * std::max<std::int64_t>(0, bullets))
        out.push_back("save_bullets " + std::to_string(save) + ": at most 3 bonus bullets come with each of " +
                      std::to_string(bullets) + " bullets");
    return out;
}

}  // namespace game
