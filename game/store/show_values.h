// A counter text of the menus and the store: shows the coins ("total_coins"), the stars of the
// levels (the three star strings), the medic kits ("medic_pack_count") or the air strikes
// ("air_strike_count"), by `type`. It reads again when shown and whenever show() is called; the
// store calls it on every counter of the scene after a purchase.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/ref.h"

namespace bv {
class Engine;
class Settings;
class Text;
}  // namespace bv

namespace game {

class show_values : public bv::Component {
    BV_COMPONENT(show_values)

    enum class value_type { coins = 0, stars = 1, medic = 2, airstrike = 3 };

    void awake() override;
    void start() override;
    void on_enable() override;

    void show();

    // The digits at indexes 1..levels of the three star strings; a short, missing or damaged
    // string counts 0 where it has no digit.
    [[nodiscard]] static int star_total(const bv::Settings& settings, int levels);
    // show() on every counter of the scene.
    static void refresh_all(bv::Engine& engine);

    value_type type_ = value_type::coins;  // the field "type" (type() names the component's class)
    int coins_count = 0;
    int medic = 0;
    int levels_count = 0;
    int airstrike = 0;
    bv::Ref<bv::Text> text;
    int total_str = 0;
};

}  // namespace game
