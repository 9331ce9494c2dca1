// The frame-rate display: the mean of time scale ÷ frame time over each interval, its text and
// colour bands in a development build, nothing shown outside one while the rates are still
// summed, and a paused game that neither counts nor reports.
#include "game/presentation/HUDFPS.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace game {
namespace {

class fps_world : public testing::Test {
protected:
    fps_world() {
        bv::reset_process_statics();
        was_dev_ = bv::dev_build();
    }
    ~fps_world() override {
        bv::set_dev_build(was_dev_);
        bv::reset_process_statics();
    }
    HUDFPS& display() {
        bv::GameObject& o = engine.create_object("FPS");
        o.add_component<bv::Text>();
        HUDFPS& h = o.add_component<HUDFPS>();
        h.updateInterval = 0.999;  // just under a second, so float frame times cannot slip a frame
        return h;
    }
    bv::Text& text(HUDFPS& h) { return *h.game_object().get_component<bv::Text>(); }
    bv::Engine engine;

private:
    bool was_dev_ = false;
};

TEST_F(fps_world, ColourBandsAndFormat) {
    const struct {
        double rate;
        const char* shown;
        bv::Color color;
    } rows[] = {
        {9.999, "10.00 FPS", {1.0f, 0.0f, 0.0f, 1.0f}},     {10.0, "10.00 FPS", {1.0f, 0.92f, 0.016f, 1.0f}},
        {29.994, "29.99 FPS", {1.0f, 0.92f, 0.016f, 1.0f}}, {30.0, "30.00 FPS", {0.0f, 1.0f, 0.0f, 1.0f}},
        {144.5, "144.50 FPS", {0.0f, 1.0f, 0.0f, 1.0f}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(HUDFPS::format_rate(r.rate), r.shown);
        EXPECT_EQ(HUDFPS::color_for(r.rate), r.color) << r.rate;
    }
}

TEST_F(fps_world, DevelopmentBuildShowsTheMeanOfEachInterval) {
    bv::set_dev_build(true);
    HUDFPS& h = display();
    for (int i = 0; i < 30; ++i) engine.step(1.0 / 60.0);
    for (int i = 0; i < 20; ++i) engine.step(1.0 / 40.0);  // a second in all, reported on the 50th frame
    // (30 × 60 + 20 × 40) ÷ 50 = 52
    EXPECT_EQ(text(h).text, "52.00 FPS");
    EXPECT_TRUE(text(h).enabled());
    EXPECT_EQ(text(h).color, HUDFPS::color_for(52.0));
    EXPECT_NEAR(HUDFPS::frame_rates, 52.0, 1e-3);
    EXPECT_EQ(HUDFPS::frame_counter, 1.0);
    EXPECT_EQ(h.frames, 0.0);

    // Slow motion counts game frames per game second: at half speed the same real rate shows half.
    bv::Engine::set_time_scale(0.5f);
    for (int i = 0; i < 120; ++i) engine.step(1.0 / 60.0);
    EXPECT_EQ(text(h).text, "60.00 FPS") << "0.5 ÷ (0.5 / 60)";
    // Paused: nothing counts down and nothing is reported.
    bv::Engine::set_time_scale(0.0f);
    const double counted = HUDFPS::frame_counter;
    for (int i = 0; i < 200; ++i) engine.step(1.0 / 60.0);
    EXPECT_EQ(HUDFPS::frame_counter, counted);
}

TEST_F(fps_world, OutsideDevelopmentNothingIsShownButRatesAreSummed) {
    bv::set_dev_build(false);
    HUDFPS& h = display();
    for (int i = 0; i < 60; ++i) engine.step(1.0 / 30.0);  // two intervals
    EXPECT_FALSE(text(h).enabled());
    EXPECT_EQ(text(h).text, "");
    EXPECT_EQ(HUDFPS::frame_counter, 2.0);
    EXPECT_NEAR(HUDFPS::frame_rates, 60.0, 1e-3);
}

}  // namespace
}  // namespace game
