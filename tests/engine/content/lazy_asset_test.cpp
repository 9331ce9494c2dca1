// Templates named for later: checked when the scene is read, parsed on first use, then shared.
#include "engine/content/lazy_asset.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/content_test_types.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/scratch_dir.h"

namespace bv {
namespace {

using test::LazyHolder;

// The smallest template these tests need: a lone root without components, so loading it depends on
// no registered type.
constexpr const char* kGoodTemplate = R"({"root": {"name": "Env", "tag": "env"}})";

class LazyAssetTest : public test::ScratchDirTest {
protected:
    LazyAssetTest() : ScratchDirTest("bv_lazy_asset_") {}

    void SetUp() override {
        // The base setup comes first because dir_ is used below. The scratch directory joins
        // tests/content as a further root, so names written here should not match files there.
        ScratchDirTest::SetUp();
        content_ = &test::use_test_content(engine_);
        content_->add_root(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
    }

    void write(const std::string& relative, const std::string& text) {
        // Binary mode keeps the bytes exactly as given, without newline translation.
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }

    // A scene of holders, each naming the given references.
    void write_scene(const std::vector<Json>& holders) {
        // holders[i] becomes the "later" list of the object /Holder followed by i. The number of
        // braces matters: a braced list made up of pairs that start with a string becomes a JSON
        // object, other lists become arrays, so "components" ends up as an array of one object.
        Json objects = Json::array();
        for (std::size_t i = 0; i < holders.size(); ++i)
            objects.push_back({{"name", "Holder" + std::to_string(i)},
                               {"components", {{{"type", "LazyHolder"}, {"fields", {{"later", holders[i]}}}}}}});
        write("scenes/lazy.json", Json{{"objects", objects}}.dump());
    }

    LazyHolder& holder(std::size_t i) {
        GameObject* o = engine_.find_path("/Holder" + std::to_string(i));
        // Covers a missing object and a missing component alike, so the reference returned below
        // is never made from null.
        if (!o || !o->get_component<LazyHolder>()) throw std::runtime_error("no holder " + std::to_string(i));
        return *o->get_component<LazyHolder>();
    }

    Engine engine_;
    Content* content_ = nullptr;
};

TEST_F(LazyAssetTest, BadReferencesAreRefusedWhenTheSceneIsRead) {
    write("templates/env_good.json", kGoodTemplate);
    struct Case {
        Json reference;
        const char* message;
    };
    // The first name is well formed but has no file. The next three are refused as names, so a
    // path that climbs out of the folder, an absolute path and an empty name do not get as far as
    // a file message. The last three are not template references at all: no leading @, another
    // kind, and a number.
    const Case cases[] = {
        {"@template:env_missing", "templates/env_missing.json: no such file under the content roots"},
        {"@template:../templates/env_good", "bad template name \"../templates/env_good\""},
        {"@template:/etc/passwd", "bad template name"},
        {"@template:", "bad template name"},
        {"template:env_good", "expected a reference \"@template:NAME\""},
        {"@clip:env_good", "expected a reference \"@template:NAME\""},
        {7, "expected a reference \"@template:NAME\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference.dump());
        // The good reference comes first, so the bad one has index 1 and the refusal must say [1].
        // It also shows that one good entry does not let the list through.
        write_scene({Json::array({"@template:env_good", c.reference})});
        try {
            (void)content_->read_scene("lazy");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            // The refusal names the scene file, the object and the field.
            EXPECT_NE(what.find("lazy.json: /Holder0: component LazyHolder: "), std::string::npos) << what;
            EXPECT_NE(what.find("field 'later': [1]: "), std::string::npos) << what;
        }
    }
}

TEST_F(LazyAssetTest, NothingIsParsedUntilAskedForThenLoadedOnceAndShared) {
    write("templates/env_good.json", kGoodTemplate);
    // Its file is there but it would not parse: reading the scene must not look inside.
    write("templates/env_broken.json", R"({"root": {"name": )");
    write_scene(
        {Json::array({"@template:env_good", "@template:env_broken", nullptr}), Json::array({"@template:env_good"})});

    // Capturing starts before the scene is read, so a complaint about the broken template would be
    // caught.
    LogCapture log;
    instantiate_scene(engine_, content_->read_scene("lazy"));
    // The streamed text is evaluated only when the check fails, and then there is a line for
    // front() to return.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    ASSERT_EQ(holder(0).later.size(), 3u);
    // resolved() asks without loading, whereas get() loads. These checks must therefore come
    // before the first get().
    EXPECT_FALSE(holder(0).later[0].resolved());
    EXPECT_FALSE(holder(0).later[1].resolved());
    EXPECT_FALSE(holder(0).later[2]);  // null names nothing
    EXPECT_EQ(holder(0).later[2].get(), nullptr);

    // The first parse of env_good happens in this call.
    const Template* first = holder(0).later[0].get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->root().name, "Env");
    EXPECT_TRUE(holder(0).later[0].resolved());
    // Another reference to the same template, even in another object, gets the same copy,
    // and an edit on disk afterwards is not read again.
    write("templates/env_good.json", R"({"root": {"name": "Edited"}})");
    EXPECT_EQ(holder(1).later[0].get(), first);
    EXPECT_EQ(content_->load_template("env_good").get(), first);

    // The next read of the scene shares it as well.
    engine_.destroy_scene_objects();
    // The file now says "Edited", so getting the old address again shows that the loaded template
    // outlives the scene's objects and is not read anew.
    instantiate_scene(engine_, content_->read_scene("lazy"));
    EXPECT_EQ(holder(1).later[0].get(), first);
    // Two reads of the scene and the loading of its neighbour have still not touched the broken
    // template.
    EXPECT_FALSE(holder(0).later[1].resolved());
}

TEST_F(LazyAssetTest, DamagedFileIsReportedOnFirstUseAndGivesNothing) {
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    // For the text that is cut short, just the file name is expected, which leaves the JSON
    // parser's wording open. The other two must also say what was wrong inside the file.
    const Case cases[] = {
        {"cut short", R"({"root": {"name": )", "templates/env_bad.json"},
        {"unknown component", R"({"root": {"name": "E", "components": [{"type": "NoSuchType"}]}})",
         "unknown component type"},
        {"bad field", R"({"root": {"name": "E", "components": [{"type": "Linker", "fields": {"label": 3}}]}})",
         "label"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh content service each time: a template that loaded would be kept.
        engine_.services().set(std::make_unique<Content>());
        // Setting a new service replaces the old one, so content_ has to be fetched again, and the
        // new Content needs its roots again.
        content_ = &test::use_test_content(engine_);
        content_->add_root(dir_);
        write("templates/env_bad.json", c.text);
        write_scene({Json::array({"@template:env_bad"})});
        instantiate_scene(engine_, content_->read_scene("lazy"));
        // Refers to a field inside the component, so it must not be used after the objects are
        // destroyed at the end of the loop body.
        const LazyAsset<Template>& bad = engine_.find_path("/Holder0")->get_component<LazyHolder>()->later[0];

        // Starts after the scene is built, so the single line expected below can come only from
        // first use.
        LogCapture log;
        EXPECT_EQ(bad.get(), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::error);
        EXPECT_NE(log.lines()[0].text.find("env_bad.json"), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.message), std::string::npos) << log.lines()[0].text;
        // Asked again it stays empty without a second report, and load() throws the same refusal.
        EXPECT_EQ(bad.get(), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
        try {
            (void)bad.load();
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            // Comparing whole texts shows that load() gives the very refusal that get() logged,
            // without adding to it.
            EXPECT_EQ(std::string(e.what()), log.lines()[0].text);
        }
        // Clears /Holder0 so that the next case's lookup by path cannot find this case's object.
        engine_.destroy_scene_objects();
    }
}

}  // namespace
}  // namespace bv
