// Hides its object where ads or ad-related buttons may not appear: a remove-ads button once ads
// are removed; other objects before the release date (unless shown without it or a language
// button), in the held-back country, and once ads are removed. Runs on the first frame and on
// every enable.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class can_enable : public bv::Component {
    BV_COMPONENT(can_enable)

    void on_enable() override;
    void start() override { check(); }

    void disable_obj();

    bool is_language_changer_button = false;
    bool can_show_without_date = false;
    bool is_remove_button = false;

private:
    void check();
    [[nodiscard]] bool ads_removed() const;
    bool started_ = false;
};

}  // namespace game
