/*
 * Drives scene switching and checks when a switch happens, what survives it and what a refused
 * scene leaves behind. Immediate, end-of-frame and background loads are judged by the same signs:
 * the engine's scene name and objects, the names the listener collects in loaded_, and the scene
 * records in the trace. Frames advance only when a test steps the engine, so the state between a
 * request and its switch can be examined. Background parsing runs in real time beside those
 * frames, so such tests poll with step_until_parsed or tell the manager to wait.
 */
#include "engine/content/scene_manager.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/content_test_types.h"
#include "engine/core/log.h"
#include "engine/world/scene/render_settings.h"

// The fixture carries the component's name as its suite, so it sits outside namespace bv and
// names the real manager as bv::SceneManager.
namespace {

using bv::Content;
using bv::ContentError;
using bv::Engine;
using bv::GameObject;
using bv::Json;
using bv::LogCapture;
using bv::Ref;
using bv::SceneLoad;
using bv::test::Probe;
namespace test = bv::test;

// One frame at 60 frames per second, in seconds.
constexpr double kFrame = 1.0 / 60.0;

class SceneManager : public ::testing::Test {
protected:
    void SetUp() override {
        content_ = &test::use_test_content(engine_);
        content_->register_asset_kind("jingle", test::jingle_loader(&jingle_calls_));
        // traced_scenes() reads records back from memory, so keeping them is switched on before
        // the first load.
        engine_.trace().keep_in_memory(true);
        scenes_ = &bv::SceneManager::of(engine_);
        // The returned id is kept because it is what removing the listener takes.
        listener_ = scenes_->add_scene_loaded_listener([this](const std::string& name) { loaded_.push_back(name); });
    }

    // Throws, which fails the test cleanly, when the object is missing.
    GameObject& at(std::string_view path) {
        GameObject* o = engine_.find_path(path);
        if (!o) throw std::runtime_error("no object at " + std::string(path));
        return *o;
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        // Keeps the engine's order, so comparisons also check where new objects stand relative to
        // surviving ones.
        for (const auto& o : engine_.objects()) out.push_back(o->path());
        return out;
    }

    std::vector<std::string> traced_scenes() {
        std::vector<std::string> out;
        for (const Json& j : engine_.trace().of_kind("scene")) out.push_back(j["name"].get<std::string>());
        return out;
    }

    // Steps frames until the load has parsed (or the bound passes, which fails the test).
    void step_until_parsed(const SceneLoad& load) {
        // The limit is wall-clock time, not a number of frames, since the parse does not advance
        // with the frame time passed to step().
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Both conditions are needed: a good load that is held stops at 0.9 without being done,
        // while a failed one is done although its progress stays below 1.
        while (load.progress() < 0.9f && !load.done() && std::chrono::steady_clock::now() < give_up) {
            engine_.step(kFrame);
            // Gives the parse time to run; without the pause the loop would spin through a great
            // many frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion leaves just this helper. The calling test goes on to its own checks,
        // though it is already marked as failed.
        ASSERT_TRUE(load.progress() >= 0.9f || load.done()) << "the background parse never finished";
    }

    int jingle_calls_ = 0;
    Engine engine_;
    Content* content_ = nullptr;
    bv::SceneManager* scenes_ = nullptr;
    int listener_ = 0;
    std::vector<std::string> loaded_;
};

TEST_F(SceneManager, OfMakesOneManagerPerEngine) {
    Engine other;
    EXPECT_EQ(&bv::SceneManager::of(engine_), scenes_);
    EXPECT_NE(&bv::SceneManager::of(other), scenes_);
}

TEST_F(SceneManager, LoadSceneNowReplacesTheSceneAndTellsListeners) {
    scenes_->load_scene_now("content_basic");
    EXPECT_EQ(engine_.scene_name(), "content_basic");
    EXPECT_EQ(scenes_->render_settings()["fog"], true);
    // A Ref turns false once its object is destroyed, so it can be tested after the switch, when a
    // plain pointer would dangle.
    Ref<GameObject> world(engine_.find_path("/World"));
    ASSERT_TRUE(world);

    scenes_->load_scene_now("content_other");
    EXPECT_FALSE(world);
    EXPECT_EQ(paths(), std::vector<std::string>{"/Other"});
    EXPECT_EQ(engine_.scene_name(), "content_other");
    // The previous scene set fog, so an empty object here shows that its render block was dropped,
    // not merged into the next one.
    EXPECT_EQ(scenes_->render_settings(), Json::object());
    EXPECT_EQ(loaded_, (std::vector<std::string>{"content_basic", "content_other"}));
    EXPECT_EQ(traced_scenes(), (std::vector<std::string>{"content_basic", "content_other"}));

    scenes_->remove_scene_loaded_listener(listener_);
    scenes_->load_scene_now("content_basic");
    // Still two names after three loads, because the listener was removed before the last one.
    EXPECT_EQ(loaded_.size(), 2u);
}

TEST_F(SceneManager, LoadSceneNowFromInsideAFrameWaitsForItsEnd) {
    scenes_->load_scene_now("content_basic");
    // A component switching the scene from its own update, as a careless button handler would.
    GameObject& caller = engine_.create_object("Caller");
    // Caller is not part of the scene file. Marking it as a survivor keeps the component that
    // holds the callback alive through the switch it asks for.
    caller.set_survives_scene_changes(true);
    Probe& probe = caller.add_component<Probe>();
    bool asked = false;
    probe.on_update = [&](Probe&) {
        // Keeps the request to a single one, however often update runs.
        if (asked) return;
        asked = true;
        bv::SceneManager::of(engine_).load_scene_now("content_other");
        EXPECT_TRUE(engine_.find_path("/World")) << "nothing is replaced while the frame runs";
    };
    // Captures from before the step, because the message is logged while the frame runs.
    bv::LogCapture log;
    engine_.step(kFrame);
    EXPECT_TRUE(asked);
    EXPECT_EQ(engine_.scene_name(), "content_other") << "switched at the end of the frame";
    EXPECT_EQ(engine_.find_path("/World"), nullptr);
    EXPECT_TRUE(log.contains("load_scene_now(\"content_other\") during a frame"));
    EXPECT_FALSE(engine_.in_frame());
}

TEST_F(SceneManager, BadContentIsRefusedNamingFileObjectAndField) {
    struct Case {
        const char* scene;
        const char* message;  // file: object: component: field: problem, as far as each applies
    };
    // Each text is searched for within the message, so it may be preceded or followed by more. For
    // the nested template the message is a chain: first the place in the scene that names the
    // template, then the file, object and field inside the template. The last two cases differ in
    // kind: one is a proper name without a file, the other is refused as a name although the path
    // would lead to an existing scene.
    const Case cases[] = {
        {"bad_unknown_type",
         "tests/content/scenes/bad_unknown_type.json: /Enemies/Grunt: component Nonexistent: "
         "unknown component type"},
        {"bad_unknown_field",
         "tests/content/scenes/bad_unknown_field.json: /HUD/Panel: component Probe: "
         "field 'colour': Probe has no such field"},
        {"bad_ref",
         "tests/content/scenes/bad_ref.json: /HUD/Panel: component Probe: field 'held': no object at @/Nope"},
        {"bad_component_ref",
         "tests/content/scenes/bad_component_ref.json: /HUD/Panel: component Linker: "
         "field 'probe': no Probe on /HUD"},
        {"bad_value_type",
         "tests/content/scenes/bad_value_type.json: /Counter: component Probe: field 'total': "
         "expected an int, got a string (\"ten\")"},
        {"bad_late_ref",
         "tests/content/scenes/bad_late_ref.json: /Later/Bad: component Probe: field 'point': "
         "expected a 3-vector"},
        {"bad_object_key", "tests/content/scenes/bad_object_key.json: /World/Box: unknown key 'colour'"},
        {"bad_layer", "tests/content/scenes/bad_layer.json: /World/Box: 'layer': expected an int from 0 to 31"},
        {"bad_child_survives",
         "tests/content/scenes/bad_child_survives.json: /Root/Child: 'survives_scene_changes': "
         "only a root object"},
        {"bad_template_ref",
         "tests/content/scenes/bad_template_ref.json: /Spawner: component Linker: field 'spawn': "
         "templates/no_such_template.json: no such file"},
        {"bad_nested_template",
         "tests/content/scenes/bad_nested_template.json: /Spawner: component Linker: "
         "field 'spawn': tests/content/templates/bad_template_field.json: /Broken/Part: "
         "component Probe: field 'factor': expected a number"},
        {"bad_asset",
         "tests/content/scenes/bad_asset.json: /Radio: component Linker: field 'jingle': "
         "jingles/missing_tune.txt: no such file"},
        {"bad_asset_escape",
         "tests/content/scenes/bad_asset_escape.json: /Radio: component Linker: field 'jingle': "
         "bad jingle name \"../../../CMakeLists\""},
        {"bad_json", "tests/content/scenes/bad_json.json: malformed JSON: "},
        {"bad_render", "tests/content/scenes/bad_render.json: render: field 'fog_density': expected a number"},
        {"no_such_scene", "scenes/no_such_scene.json: no such file under the content roots"},
        {"../scenes/content_other", "bad scene name \"../scenes/content_other\""},
    };

    // Loads a good scene first, as the state that each refusal has to leave alone.
    scenes_->load_scene_now("content_other");
    const std::vector<std::string> before = paths();
    const std::size_t traced = traced_scenes().size();
    // The address is kept as well as the paths: a scene torn down and rebuilt would show the same
    // paths, but need not have the same object.
    GameObject* other = engine_.find_path("/Other");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Emptied for each case, so an object of the bad scene that woke, or one of the old scene
        // that was destroyed, would leave an entry to find.
        Probe::events().clear();
        try {
            scenes_->load_scene_now(c.scene);
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Nothing of the bad file was made, and the old scene is untouched.
        EXPECT_EQ(paths(), before);
        EXPECT_EQ(engine_.find_path("/Other"), other);
        EXPECT_EQ(engine_.scene_name(), "content_other");
        EXPECT_TRUE(Probe::events().empty());
        // A refused load must not be traced as a scene change either.
        EXPECT_EQ(traced_scenes().size(), traced);
    }
    EXPECT_EQ(jingle_calls_, 1);  // the missing tune was asked for; the escaping name never reached the loader
}

TEST_F(SceneManager, RenderBlockBecomesTheRenderSettingsAndTheNextSceneStartsFromDefaults) {
    scenes_->load_scene_now("content_basic");
    const bv::RenderSettings& settings = bv::render_settings(engine_);
    EXPECT_TRUE(settings.fog);
    EXPECT_EQ(settings.ambient_light, bv::Color(0.2f, 0.2f, 0.3f, 1.0f));

    // Changes something at run time that the next scene does not set. The check at the end passes
    // only if loading starts again from defaults instead of laying the new block over the current
    // settings.
    bv::render_settings(engine_).skybox.set_float("_Rotation", 45.0f);
    scenes_->load_scene_now("content_other");
    const bv::RenderSettings defaults;
    // The settings are asked for again here, so the check holds whether loading resets the old
    // object or puts another in its place.
    EXPECT_FALSE(bv::render_settings(engine_).fog);
    EXPECT_EQ(bv::render_settings(engine_).ambient_light, defaults.ambient_light);
    EXPECT_EQ(bv::render_settings(engine_).skybox.get_float("_Rotation"), 0.0f);
}

TEST_F(SceneManager, SurvivorsStayAcrossLoads) {
    scenes_->load_scene_now("content_keep");
    Ref<GameObject> keeper(engine_.find_path("/Keeper"));
    // Just a root object may ask to survive, so Pocket has no mark of its own and stays because
    // its parent does.
    Ref<GameObject> pocket(engine_.find_path("/Keeper/Pocket"));
    ASSERT_TRUE(keeper && pocket);
    EXPECT_TRUE(keeper->survives_scene_changes());

    scenes_->load_scene_now("content_other");
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(pocket);
    // Survivors keep their place at the front and the new scene's objects follow them.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/Keeper", "/Keeper/Pocket", "/Other"}));
    EXPECT_EQ(std::count(Probe::events().begin(), Probe::events().end(), "keeper:on_destroy"), 0);
    // The object that was not marked is destroyed exactly once, which shows that the old scene
    // really was cleared around the keeper.
    EXPECT_EQ(std::count(Probe::events().begin(), Probe::events().end(), "temp:on_destroy"), 1);
}

TEST_F(SceneManager, LoadSceneSwitchesAtTheEndOfTheFrame) {
    scenes_->load_scene_now("content_basic");
    Probe* world = at("/World").get_component<Probe>();
    std::string scene_seen_in_update;
    world->on_update = [&](Probe&) {
        // The string doubles as the "already asked" flag: it is filled with the current scene
        // name, which is not empty here, so later updates return at once.
        if (!scene_seen_in_update.empty()) return;
        scenes_->load_scene("content_other");
        // Read right after the request, so it records whether load_scene had already switched.
        scene_seen_in_update = engine_.scene_name();
    };
    engine_.step(kFrame);  // first frame: start, then update asks for the switch
    EXPECT_EQ(scene_seen_in_update, "content_basic");
    const std::vector<std::string>& ev = Probe::events();
    // The old scene's late_update still ran in the frame of the request.
    EXPECT_NE(std::find(ev.begin(), ev.end(), "world:late_update"), ev.end());
    EXPECT_EQ(engine_.scene_name(), "content_other");
    EXPECT_EQ(paths(), std::vector<std::string>{"/Other"});
    EXPECT_EQ(loaded_.back(), "content_other");
}

TEST_F(SceneManager, DeferredLoadOfBadSceneLogsAndKeepsTheScene) {
    // A working scene is needed first, so that there is something for the failed load to keep.
    scenes_->load_scene_now("content_other");
    LogCapture log;
    // Unlike load_scene_now, a refusal does not reach the caller as an exception: this call and
    // the step both return normally, and the log is where the failure shows.
    scenes_->load_scene("bad_ref");
    engine_.step(kFrame);
    EXPECT_TRUE(
        log.contains("scene 'bad_ref' not loaded: tests/content/scenes/bad_ref.json: /HUD/Panel: "
                     "component Probe: field 'held'"));
    EXPECT_EQ(engine_.scene_name(), "content_other");
    EXPECT_EQ(paths(), std::vector<std::string>{"/Other"});
}

TEST_F(SceneManager, ReloadActiveSceneRestoresTheAuthoredState) {
    {
        // The capture lives in its own block, so it ends before the real loads below. With no
        // scene to reload, the request must leave a message and create nothing.
        LogCapture log;
        scenes_->reload_active_scene();
        engine_.step(kFrame);
        EXPECT_TRUE(log.contains("no scene has been loaded"));
        EXPECT_TRUE(engine_.objects().empty());
    }
    scenes_->load_scene_now("content_basic");
    Ref<Probe> old(at("/World").get_component<Probe>());
    // Moves two things away from the file, a field (authored as 7) and an active flag, so that the
    // reload has something visible to restore.
    old->total = 99;
    at("/World/Sleeping").set_active(true);

    scenes_->reload_active_scene();
    EXPECT_TRUE(old);  // not before the end of the frame
    engine_.step(kFrame);
    EXPECT_FALSE(old);
    EXPECT_EQ(engine_.scene_name(), "content_basic");
    EXPECT_EQ(at("/World").get_component<Probe>()->total, 7);
    EXPECT_FALSE(at("/World/Sleeping").active_self());
    EXPECT_EQ(loaded_, (std::vector<std::string>{"content_basic", "content_basic"}));
    // Five objects, as the file has: the old ones are gone and have not been doubled by the new
    // ones.
    EXPECT_EQ(paths().size(), 5u);
}

TEST_F(SceneManager, BackgroundLoadWaitsAtNineTenthsUntilAllowed) {
    scenes_->load_scene_now("content_other");
    std::shared_ptr<SceneLoad> load = scenes_->load_scene_async("content_basic");
    EXPECT_EQ(load->scene_name(), "content_basic");
    // A background load is held until someone allows it, so forgetting to do so leaves it waiting
    // at 0.9.
    EXPECT_FALSE(load->allow_activation());
    // The parse may or may not have finished by now, so just the upper limit is certain at this
    // point.
    EXPECT_LE(load->progress(), 0.9f);
    step_until_parsed(*load);
    // Several more frames show that the load really is held, and is not merely late by a frame.
    for (int i = 0; i < 5; ++i) engine_.step(kFrame);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->done());
    EXPECT_EQ(engine_.scene_name(), "content_other");
    EXPECT_EQ(paths(), std::vector<std::string>{"/Other"});
    EXPECT_EQ(loaded_, std::vector<std::string>{"content_other"});

    load->set_allow_activation(true);
    // Allowing alone switches nothing: activation waits for the end of a frame.
    EXPECT_EQ(engine_.scene_name(), "content_other");
    GameObject* other_object = engine_.find_path("/Other");
    // Checked before use, because the component is fetched through this pointer.
    ASSERT_NE(other_object, nullptr);
    Probe* other = other_object->get_component<Probe>();
    bool updated_after_allow = false;
    // Shows that the old scene still gets its update in the frame that ends with the switch. The
    // component holding this callback goes away with the old scene, so other must not be used
    // after the step.
    other->on_update = [&](Probe&) { updated_after_allow = true; };
    engine_.step(kFrame);
    EXPECT_TRUE(updated_after_allow);
    EXPECT_TRUE(load->done());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(engine_.scene_name(), "content_basic");
    EXPECT_EQ(paths().size(), 5u);
    EXPECT_EQ(loaded_, (std::vector<std::string>{"content_other", "content_basic"}));
    EXPECT_EQ(traced_scenes().back(), "content_basic");
}

TEST_F(SceneManager, FailedBackgroundLoadLogsAndKeepsTheScene) {
    scenes_->load_scene_now("content_other");
    // Capturing starts before the request, as the failure may be logged in any of the frames
    // stepped while waiting.
    LogCapture log;
    std::shared_ptr<SceneLoad> load = scenes_->load_scene_async("bad_ref");
    // Activation is allowed from the start, so the scene staying in place is due to the failure
    // and not to the load being held.
    load->set_allow_activation(true);
    step_until_parsed(*load);
    EXPECT_TRUE(load->done());
    EXPECT_TRUE(load->failed());
    EXPECT_NE(load->error().find("bad_ref.json: /HUD/Panel: component Probe: field 'held'"), std::string::npos)
        << load->error();
    EXPECT_TRUE(log.contains("background load of scene 'bad_ref' failed: tests/content/scenes/bad_ref.json"));
    // done() alone does not mean success: a failed load is done as well, with progress short of 1.
    // Code that waits on a load has to look at failed() too.
    EXPECT_LT(load->progress(), 1.0f);
    EXPECT_EQ(engine_.scene_name(), "content_other");
    EXPECT_EQ(paths(), std::vector<std::string>{"/Other"});
}

TEST_F(SceneManager, WaitingForBackgroundLoadsSwitchesInTheFrameOfTheRequest) {
    // With this on, a frame waits for the parse to finish, so one step is enough and the outcome
    // does not depend on how fast the thread runs.
    scenes_->set_wait_for_background_loads(true);
    std::shared_ptr<SceneLoad> load = scenes_->load_scene_async("content_keep");
    load->set_allow_activation(true);
    engine_.step(kFrame);
    EXPECT_TRUE(load->done());
    EXPECT_EQ(engine_.scene_name(), "content_keep");

    // Activation is not allowed for this one: waiting covers the parse and does not lift the hold.
    std::shared_ptr<SceneLoad> held = scenes_->load_scene_async("content_other");
    engine_.step(kFrame);
    EXPECT_FLOAT_EQ(held->progress(), 0.9f);  // parsed within the frame, still held
    EXPECT_EQ(engine_.scene_name(), "content_keep");
}

TEST_F(SceneManager, EngineGoesAwayWhileABackgroundLoadRuns) {
    // Declared outside the block so that the handle outlives the engine that made it.
    std::shared_ptr<SceneLoad> load;
    {
        Engine engine;
        test::use_test_content(engine);
        load = bv::SceneManager::of(engine).load_scene_async("content_wake_order");
        // Activation is allowed but no frame is stepped, so the load cannot switch the scene. The
        // engine is then destroyed at the closing brace, possibly in the middle of the parse.
        load->set_allow_activation(true);
    }
    // The handle can still be read after the engine has gone, and a load that was never activated
    // does not claim to be done.
    EXPECT_FALSE(load->done());
}

}  // namespace
