// The shared weapon data: how its single instance is found or made, and the selected weapon
// number in the settings store.
#include "game/progression/game_data.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/progression/progress_keys.h"

namespace game {
namespace {

// Gives each test its own engine with the process-wide statics cleared. The engine member is built
// before the constructor body and destroyed after the destructor body, so both resets run while
// that engine exists.
class game_data_world : public ::testing::Test {
protected:
    game_data_world() { bv::reset_process_statics(); }
    ~game_data_world() override { bv::reset_process_statics(); }

    // Adds a game_data without going through Instance, so a test decides how many exist before the
    // first look-up.
    game_data& placed(const char* name) { return engine.create_object(name).add_component<game_data>(); }

    bv::Engine engine;
};

TEST_F(game_data_world, NoneInTheSceneMakesOneThatSurvivesSceneChanges) {
    game_data& data = game_data::Instance(engine);
    EXPECT_EQ(data.game_object().name(), "game_data");
    EXPECT_TRUE(data.game_object().survives_scene_changes());
    EXPECT_EQ(data.ist_clip_size, 1);
    EXPECT_EQ(data.ist_damage, 1);
    EXPECT_EQ(data.zoom, 1);
    // Compares addresses: a second look-up must return the object already made, not make another.
    EXPECT_EQ(&game_data::Instance(engine), &data);
}

TEST_F(game_data_world, OnePlacedInTheSceneIsAdoptedAndRenamed) {
    game_data& mine = placed("Progress");
    mine.ist_damage = 4;
    EXPECT_EQ(&game_data::Instance(engine), &mine);
    EXPECT_EQ(mine.game_object().name(), "game_data");
    // Adoption renames the object but does not mark it to outlive its scene, unlike one that
    // Instance makes itself. It therefore goes when the scene's objects are destroyed.
    EXPECT_FALSE(mine.game_object().survives_scene_changes());
}

TEST_F(game_data_world, TwoPlacedAreBothDestroyedForAFreshOne) {
    game_data& a = placed("A");
    game_data& b = placed("B");
    a.ist_clip_size = 5;
    b.zoom = 3;
    bv::LogCapture log;
    game_data& data = game_data::Instance(engine);
    EXPECT_EQ(log.count("You have more than one game_data in the scene. You only need 1, it's a singleton!"), 1);
    EXPECT_NE(&data, &a);
    EXPECT_NE(&data, &b);
    // The defaults show that neither a's clip size of 5 nor b's zoom of 3 was carried over into
    // the fresh instance.
    EXPECT_EQ(data.ist_clip_size, 1);
    EXPECT_EQ(data.zoom, 1);
    // The two names are looked up only after a frame has run, once the destruction has taken
    // effect.
    engine.step(1.0 / 60.0);
    EXPECT_EQ(engine.find("A"), nullptr);
    EXPECT_EQ(engine.find("B"), nullptr);
    // The fresh one is now the known instance, so this look-up returns it and the message count
    // stays at 1.
    EXPECT_EQ(&game_data::Instance(engine), &data);
    EXPECT_EQ(log.count("more than one"), 1);
}

TEST_F(game_data_world, InstanceGoneWithItsSceneIsMadeAnew) {
    game_data& first = placed("Progress");
    ASSERT_EQ(&game_data::Instance(engine), &first);
    // The adopted object does not survive this, so the next look-up has to notice that its
    // remembered instance is gone.
    engine.destroy_scene_objects();
    game_data& second = game_data::Instance(engine);
    EXPECT_TRUE(second.game_object().survives_scene_changes());
    EXPECT_EQ(engine.find_objects_of_type<game_data>().size(), 1u);
    // The setter keeps only a game_data; anything else clears, and the look-up adopts again.
    bv::GameObject& other = engine.create_object("Other");
    // Two game_data exist from here on, second and this one. The look-up still returns the one
    // that was set, without counting them; only clearing it with nullptr brings back the search
    // that finds both.
    game_data::set_mInstance(&other.add_component<game_data>());
    EXPECT_EQ(&game_data::Instance(engine), other.get_component<game_data>());
    game_data::set_mInstance(nullptr);
    bv::LogCapture log;
    EXPECT_NE(&game_data::Instance(engine), &second);  // two found now: both go
    EXPECT_EQ(log.count("more than one"), 1);
}

TEST_F(game_data_world, SelectedWeaponNumberLivesInTheSettingsStore) {
    game_data& data = game_data::Instance(engine);
    EXPECT_FALSE(engine.settings().has_key(progress::weapon_sel_1));
    // The first read also writes the default. Reading the store with a fallback of -1 proves that
    // the 1 is really stored.
    EXPECT_EQ(data.get_ist_weapon_no(), 1);
    EXPECT_EQ(engine.settings().get_int(progress::weapon_sel_1, -1), 1);
    data.set_ist_weapon_no(2);
    EXPECT_EQ(data.get_ist_weapon_no(), 2);
    // The setter can also be reached by its name as a message. The 0 is kept as a real value and
    // not replaced by the default of 1.
    engine.send(data.game_object(), "set_ist_weapon_no", 0);
    EXPECT_EQ(data.get_ist_weapon_no(), 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(game_data, InstanceOfAnEngineThatIsGoneIsNeverHandedOut) {
    bv::reset_process_statics();
    {
        bv::Engine first;
        // The 5 differs from the default of 1, so data left over from the first engine would show
        // up in the check below.
        game_data::Instance(first).ist_damage = 5;
    }
    // No reset between the two engines, as in a process that runs several headless sessions.
    bv::Engine second;
    game_data& data = game_data::Instance(second);
    EXPECT_EQ(&data.engine(), &second);
    EXPECT_EQ(data.ist_damage, 1);
    // This test has no fixture, so it must clear the statics itself before later tests run.
    bv::reset_process_statics();
}

}  // namespace
}  // namespace game
