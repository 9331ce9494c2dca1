// Only the first object of the run survives: later copies, in the same scene or after a scene
// change, destroy themselves as they are created.
#include "game/presentation/infinite_object.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/statics.h"

namespace game {
namespace {

class infinite_world : public testing::Test {
protected:
    infinite_world() { bv::reset_process_statics(); }
    ~infinite_world() override { bv::reset_process_statics(); }
    bv::Ref<bv::GameObject> made(const char* name) {
        bv::GameObject& o = engine.create_object(name);
        o.add_component<infinite_object>();
        return bv::Ref<bv::GameObject>(&o);
    }
    bv::Engine engine;
};

TEST_F(infinite_world, FirstSurvivesTheSecondAndLaterOnesDestroyThemselves) {
    bv::Ref<bv::GameObject> first = made("Music");
    bv::Ref<bv::GameObject> second = made("Music again");
    engine.step(1.0 / 60.0);
    EXPECT_TRUE(first);
    EXPECT_TRUE(first->survives_scene_changes());
    EXPECT_FALSE(second) << "the second of the same scene";
    EXPECT_TRUE(infinite_object::objCreated);

    engine.destroy_scene_objects();
    EXPECT_TRUE(first) << "kept across the scene change";
    bv::Ref<bv::GameObject> later = made("Music of the next scene");
    engine.step(1.0 / 60.0);
    EXPECT_FALSE(later);
    EXPECT_TRUE(first);
}

}  // namespace
}  // namespace game
