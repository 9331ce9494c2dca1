// Process-wide statics: each registered with its start value, put back by
// reset_process_statics() and listed by name in dumps, including the statics a component type
// declares in its describe() and the engine's own time scale.
#include "engine/core/statics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/engine.h"

namespace bv {
namespace {

struct Counters {
    static int level_no;
    static bool zooming;
    static std::string player_name;
};
int Counters::level_no = 1;
bool Counters::zooming = false;
std::string Counters::player_name = "guest";

// The field is declared as "best" in describe() and shows up in dumps as "StaticsProbe.best", with
// the type's name in front.
class StaticsProbe : public Component {
    BV_COMPONENT(StaticsProbe)
    static int best;
};
int StaticsProbe::best = 10;
BV_DEFINE_COMPONENT(StaticsProbe)
void StaticsProbe::describe(Describe<StaticsProbe>& d) { d.static_field("best", &StaticsProbe::best); }

// The initializer of a static local runs once per process. Each test calls this before it changes
// a counter, so the recorded start values are 1, false and "guest", whichever test runs first.
void register_counters() {
    static const bool done = [] {
        register_static("StaticsTest.level_no", &Counters::level_no);
        register_static("StaticsTest.zooming", &Counters::zooming);
        register_static("StaticsTest.player_name", &Counters::player_name);
        return true;
    }();
    (void)done;
}

TEST(Statics, ResetPutsEveryRegisteredStaticBackToItsStartValue) {
    register_counters();
    (void)type_info_of<StaticsProbe>();  // registers the type's statics
    // Every value differs from its start value, so a static that the reset missed would show.
    Counters::level_no = 7;
    Counters::zooming = true;
    Counters::player_name = "ana";
    StaticsProbe::best = 99;
    Engine::set_time_scale(0.0f);

    reset_process_statics();

    EXPECT_EQ(Counters::level_no, 1);
    EXPECT_FALSE(Counters::zooming);
    EXPECT_EQ(Counters::player_name, "guest");
    EXPECT_EQ(StaticsProbe::best, 10);
    EXPECT_FLOAT_EQ(Engine::time_scale(), 1.0f);
}

TEST(Statics, DumpListsEveryStaticByNameWithItsValue) {
    register_counters();
    (void)type_info_of<StaticsProbe>();
    Counters::level_no = 4;
    StaticsProbe::best = 12;
    Engine::set_time_scale(0.5f);

    // The dump is taken before the reset and checked after it, so the changed values are already
    // put back for later tests even if an expectation fails.
    const Json dump = dump_process_statics();
    reset_process_statics();

    EXPECT_EQ(dump["StaticsTest.level_no"], 4);
    EXPECT_EQ(dump["StaticsTest.zooming"], false);
    EXPECT_EQ(dump["StaticsTest.player_name"], "guest");
    EXPECT_EQ(dump["StaticsProbe.best"], 12);
    // 0.5 is exact in both float and double, so plain equality works here.
    EXPECT_EQ(dump["Time.time_scale"], 0.5);
    std::vector<std::string> names;
    for (auto it = dump.begin(); it != dump.end(); ++it) names.push_back(it.key());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST(Statics, SecondRegistrationKeepsTheFirstStartValue) {
    register_counters();
    Counters::level_no = 30;
    // The variable holds 30 at this moment; had this call replaced the recorded start value, the
    // reset would give 30 instead of 1.
    register_static("StaticsTest.level_no", &Counters::level_no);
    reset_process_statics();
    EXPECT_EQ(Counters::level_no, 1);
}

}  // namespace
}  // namespace bv
