// The steady-aim countdown on the time bar object, running while that object is shown: the full
// length is 15 - 0.083 x level seconds; at half time the bar and the warning overlay (tag
// "damage") turn yellow, at a quarter red with heavy breathing ("change_sound" to "breath_sound");
// at zero "time_up" goes to "Player" and the bar hides. Shown and hidden it ducks and restores the
// music ("decrease_vol" / "increase_vol" to "ingame_music"). Holds still during golden shots.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
}

namespace game {

class time_controller_for_shoot : public bv::Component {
    BV_COMPONENT(time_controller_for_shoot)

    static constexpr bv::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr bv::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
    static constexpr bv::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

    // Full countdown length of a level, worked out in double precision as the levels were tuned.
    [[nodiscard]] static float full_time(int level);

    void on_enable() override;
    void start() override;
    void update() override;
    void on_disable() override;

    bool is_game_ended = false;
    float total_time = 15.0f;
    float init_time = 0.0f;
    float end_time = 0.0f;
    float time_change_at = 0.0f;      // not used
    bool zoom_in_time_start = false;  // not used
    float temp_time = 0.0f;
    int level_no = 0;
    bv::Ref<bv::Image> loading_image;
    float break_point_tf = 0.0f;
    float break_point_sf = 0.0f;
    bv::Color default_color{1.0f};
    bool one_time_green = false;
    bool one_time_red = false;

private:
    void tell(const char* tag, bv::MessageId message);
    void set_bar_colour(const bv::Color& colour);
    void set_overlay_colour(const bv::Color& colour);
    void show_overlay(bool shown);

    bool default_read_ = false;
};

}  // namespace game
