/*
 * Checks how state machines for animation are read from JSON and loaded as content.
 * parse_animator_controller gets a lookup function for clips, so the first test can refuse bad
 * machines without any files. The second writes real files to a temporary folder and loads them
 * through Content, where the clips a machine names are loaded along with it. In both, an error
 * must say which machine and which place in it is wrong.
 */
#include "engine/world/animation/animator_controller.h"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "engine/content/content.h"

namespace bv {
namespace {

// Stands in for the content system and knows a single clip. For other names it throws as a real
// lookup may, and the parser must add the machine and the place to that error.
const ClipLookup kDoorClips = [](const std::string& name) -> std::shared_ptr<const AnimationClip> {
    if (name != "closed") throw ContentError("no clip \"" + name + "\"");
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    return c;
};

TEST(AnimatorController, RefusesMachinesThatCannotRunNamingThePlace) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each row breaks one rule and keeps the rest valid; the transition from B has an exit time so
    // that only its state is wrong. The plain name closed is refused although the lookup knows it,
    // because a clip must be written as a reference. The word any is reserved as the source of
    // transitions from every state.
    const Case cases[] = {
        {R"({"states": []})", "states: expected a list of at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "a second state \"A\""},
        {R"({"states": [{"name": "any"}]})", "\"any\" cannot name a state"},
        {R"({"states": [{"name": "A", "clip": "closed"}]})", "states[0].clip: expected a reference \"@anim:NAME\""},
        {R"({"states": [{"name": "A", "clip": "@anim:nope"}]})", "states[0].clip: no clip \"nope\""},
        {R"({"states": [{"name": "A"}], "default_state": "B"})", "default_state: no state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "B", "to": "A", "exit_time": 1}]})",
         "transitions[0].from: no state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": {"x": true}}]})",
         "transitions[0].when: no parameter \"x\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A"}]})",
         "needs conditions (\"when\") or an exit time"},
        {R"({"parameters": {"x": 1}, "states": [{"name": "A"}]})", "parameters.x: expected a bool"},
        {R"({"states": [{"name": "A", "sped": 2}]})", "states[0]: unknown key \"sped\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            (void)parse_animator_controller(Json::parse(c.json), "door", kDoorClips);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("animator 'door'"), std::string::npos) << e.what();
        }
    }
}

TEST(AnimatorController, ContentLoadsMachinesAndTheirClipsByName) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bv_animator_content_" + std::to_string(::getpid()));
    // Clears what a stopped run with the same process id may have left behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "anims");
    std::filesystem::create_directories(root / "animators");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything loads it.
    std::ofstream(root / "anims" / "door_open.json")
        << R"({"wrap": "clamp", "tracks": [{"path": "Door", "rotation": [{"t": 0, "v": [0, 0, 0]}, {"t": 1.5, "v": [0, 90, 0]}]}]})";
    std::ofstream(root / "animators" / "gate.json") << R"({
        "parameters": {"open": false},
        "states": [{"name": "Shut"}, {"name": "Opening", "clip": "@anim:door_open", "speed": 0.5, "loop": false}],
        "transitions": [{"from": "Shut", "to": "Opening", "when": {"open": true}}]
    })";
    // Valid apart from its clip, which has no file. It does not affect gate, as machines are
    // loaded by name.
    std::ofstream(root / "animators" / "broken.json") << R"({"states": [{"name": "A", "clip": "@anim:missing"}]})";
    Content content;
    content.add_root(root);
    // Must come before the loads below, because it teaches the content system the anim and
    // animator kinds.
    register_animation_assets(content);

    // The cast is not checked at run time, so the type must match the kind asked for.
    auto gate = std::static_pointer_cast<const AnimatorController>(content.load_asset("animator", "gate"));
    EXPECT_EQ(gate->name, "gate");
    EXPECT_EQ(gate->default_state, 0);  // the first state, when none is named
    ASSERT_EQ(gate->states.size(), 2u);
    const AnimatorStateInfo& opening = gate->states[1];
    ASSERT_TRUE(opening.clip);
    EXPECT_EQ(opening.clip.name, "door_open");
    EXPECT_FLOAT_EQ(opening.clip->length, 1.5f);  // the last key, when no length is given
    EXPECT_EQ(opening.clip->wrap, WrapMode::clamp);
    EXPECT_FLOAT_EQ(opening.speed, 0.5f);
    // The state's loop flag is stored apart from the clip's wrap mode, and both keep what their
    // own file says.
    EXPECT_FALSE(opening.loop);
    EXPECT_EQ(gate->parameters, (std::vector<std::pair<std::string, bool>>{{"open", false}}));
    ASSERT_EQ(gate->transitions.size(), 1u);
    // Transitions hold the index of a state in the list, not its name; Opening is the second
    // state, so 1.
    EXPECT_EQ(gate->transitions[0].to, 1);
    EXPECT_FALSE(gate->transitions[0].exit_time.has_value());
    // The clip loaded for the machine is the content's shared one.
    EXPECT_EQ(content.load_asset("anim", "door_open").get(), opening.clip.get());

    try {
        (void)content.load_asset("animator", "broken");
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        std::string what = e.what();
        // The message must lead the whole way: the machine's file, the state inside it, and the
        // clip file that was looked for.
        EXPECT_NE(what.find("broken.json"), std::string::npos) << what;
        EXPECT_NE(what.find("states[0].clip"), std::string::npos) << what;
        EXPECT_NE(what.find("anims/missing.json"), std::string::npos) << what;
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace bv
