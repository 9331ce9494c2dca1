/*
 * Checks how named content is looked up in a list of roots, loaded through a loader for its kind,
 * cached and refused. Tests of plain lookup and loading build a bare Content, while templates and
 * scenes with components go through an Engine and the shared test content. Roots and loaders have
 * to be registered before anything is asked for. Failures are expected as ContentError, with texts
 * that name the asset or the file and the place in it. Call counters inside the loaders make it
 * visible whether a result came from the cache.
 */
#include "engine/content/content.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/content/content_test_types.h"
#include "engine/core/engine.h"

namespace bv {
namespace {

using test::Jingle;

// The test content lies apart from the game's own content folder, so deliberately broken files
// here are not found through the default root.
const std::filesystem::path kTestRoot = std::filesystem::path(BV_SOURCE_DIR) / "tests" / "content";

TEST(Content, DefaultRootIsTheGameContentFolder) {
    std::unique_ptr<Content> content = Content::make_default();
    // Fatal, because the next line reads the first root.
    ASSERT_EQ(content->roots().size(), 1u);
    EXPECT_EQ(content->roots()[0], std::filesystem::path(BV_SOURCE_DIR) / "content");
}

// The same relative name exists under both roots, so adding the overlay changes the answer for an
// unchanged request. A well-formed name without a file gives an empty path; an exception is kept
// for names that are refused.
TEST(Content, LaterRootIsSearchedFirst) {
    Content content;
    content.add_root(kTestRoot);
    EXPECT_EQ(content.find_file("jingles/hello.txt"), kTestRoot / "jingles" / "hello.txt");
    content.add_root(kTestRoot / "overlay");
    EXPECT_EQ(content.find_file("jingles/hello.txt"), kTestRoot / "overlay" / "jingles" / "hello.txt");
    EXPECT_TRUE(content.find_file("jingles/nothing_here.txt").empty());
    // A folder is not a file.
    EXPECT_TRUE(content.find_file("jingles").empty());
}

TEST(Content, NamesThatCouldLeaveTheRootsAreRefused) {
    // This file exists two folders above the test root: only the name check keeps it out.
    ASSERT_TRUE(std::filesystem::exists(kTestRoot / ".." / ".." / "CMakeLists.txt"));
    // The plain flag is the expected answer of the name check; the loop uses it as well to choose
    // which names must be refused everywhere.
    struct Case {
        const char* name;
        bool plain;
    };
    // Dots, dashes, underscores and single slashes are fine inside a name. Refused are two dots in
    // a row anywhere, even in "a..b", a lone dot as a folder, empty parts as in "a//b" or "x/",
    // absolute paths, drive letters, backslashes, spaces and control characters.
    const Case cases[] = {
        {"content_basic", true},
        {"sub/folder/name-1_b.v2", true},
        {"../../CMakeLists.txt", false},
        {"../escape", false},
        {"scenes/../../x", false},
        {"a..b", false},
        {"/etc/passwd", false},
        {"C:/windows", false},
        {"a\\b", false},
        {"", false},
        {"a//b", false},
        {"./x", false},
        {"a/./b", false},
        {"x/", false},
        {"with space", false},
        {"tab\tname", false},
    };
    Content content;
    content.add_root(kTestRoot);
    // Still being 0 after the loop shows that a bad name is turned away before the loader is
    // called, so loaders are not handed one.
    int loader_calls = 0;
    content.register_asset_kind("jingle", test::jingle_loader(&loader_calls));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Content::is_plain_name(c.name), c.plain);
        // A plain name only has to pass the check itself; whether a file of that name exists is
        // not asked here.
        if (c.plain) continue;
        EXPECT_THROW((void)content.find_file(c.name), ContentError);
        EXPECT_THROW((void)content.load_template(c.name), ContentError);
        EXPECT_THROW((void)content.read_scene(c.name), ContentError);
        // Written out as a try block because the text matters too: it must name the kind of asset.
        // Reaching ADD_FAILURE means that nothing was thrown.
        try {
            (void)content.load_asset("jingle", c.name);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("bad jingle name"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(loader_calls, 0);
    // A NUL would cut the path short where the operating system reads it.
    EXPECT_FALSE(Content::is_plain_name(std::string_view("ok\0x", 4)));
}

TEST(Content, AssetsLoadOnceAndFailuresAreNotCached) {
    Content content;
    content.add_root(kTestRoot);
    int calls = 0;
    content.register_asset_kind("jingle", test::jingle_loader(&calls));
    EXPECT_TRUE(content.has_asset_kind("jingle"));
    // The template kind is there without having been registered by this test.
    EXPECT_TRUE(content.has_asset_kind("template"));
    EXPECT_FALSE(content.has_asset_kind("tune"));

    // The pointers are compared, not the texts, so both calls must return the same object. The
    // untyped pointer may be cast to Jingle because the loader registered for this kind produces
    // one.
    std::shared_ptr<const void> first = content.load_asset("jingle", "hello");
    std::shared_ptr<const void> again = content.load_asset("jingle", "hello");
    EXPECT_EQ(first, again);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(static_cast<const Jingle*>(first.get())->text, "base");

    // The counter goes from 1 to 2 and then to 3: each failed request reaches the loader, while
    // the successful one above was answered from the cache the second time.
    EXPECT_THROW((void)content.load_asset("jingle", "missing_tune"), ContentError);
    EXPECT_THROW((void)content.load_asset("jingle", "missing_tune"), ContentError);
    EXPECT_EQ(calls, 3);  // asked again, as the file may have appeared

    // A kind without a loader is an error of its own, with a message that differs from that of a
    // missing asset.
    try {
        (void)content.load_asset("tune", "hello");
        ADD_FAILURE() << "unknown kind accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("no loader for assets of kind 'tune'"), std::string::npos) << e.what();
    }
}

TEST(Content, LoaderFailingInItsOwnWayBecomesContentError) {
    Content content;
    // This loader throws a plain runtime_error, which must arrive as a ContentError with "@odd:x:
    // " in front of the original text. No root is added, since neither loader here reads a file.
    content.register_asset_kind("odd", [](Content&, std::string_view) -> std::shared_ptr<const void> {
        throw std::runtime_error("decoder gave up");
    });
    // A loader may also report failure by returning a null pointer, which becomes "not found"
    // instead of being handed to the caller.
    content.register_asset_kind("empty", [](Content&, std::string_view) { return std::shared_ptr<const void>(); });
    try {
        (void)content.load_asset("odd", "x");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "@odd:x: decoder gave up");
    }
    try {
        (void)content.load_asset("empty", "x");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "@empty:x: not found");
    }
}

TEST(Content, TemplateIsParsedOnceAndShared) {
    Engine engine;
    Content& content = test::use_test_content(engine);
    std::shared_ptr<const Template> turret = content.load_template("content_turret");
    // Both ways of asking, by load_template and by the generic load_asset, must give the same
    // pointer, so they share one cache.
    EXPECT_EQ(content.load_template("content_turret"), turret);
    EXPECT_EQ(content.load_asset("template", "content_turret"), turret);
    EXPECT_EQ(turret->name(), "content_turret");
    // The file is given relative to the source folder, which keeps error texts the same on
    // different machines.
    EXPECT_EQ(turret->file(), "tests/content/templates/content_turret.json");
    EXPECT_EQ(turret->root().name, "Turret");
    EXPECT_EQ(turret->root().tag, "Turret");
    ASSERT_EQ(turret->root().children.size(), 1u);
    EXPECT_EQ(turret->root().children[0].name, "Barrel");
    // A description, not live objects.
    EXPECT_TRUE(engine.objects().empty());
}

TEST(Content, TemplateMayNameItself) {
    Engine engine;
    Content& content = test::use_test_content(engine);
    // While this template is being read, it asks for itself. The load has to recognise the one
    // under way; starting over each time would never end.
    std::shared_ptr<const Template> loop = content.load_template("content_looping");
    EXPECT_EQ(loop->root().name, "Loop");
}

TEST(Content, FailedTemplateTakesDownTemplatesThatReferToIt) {
    Engine engine;
    Content& content = test::use_test_content(engine);
    // a refers to b, b refers back to a, and a has a bad field after b loaded fine.
    try {
        (void)content.load_template("content_cycle_bad_a");
        ADD_FAILURE() << "bad template accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("tests/content/templates/content_cycle_bad_a.json: /A: component Probe: "
                                             "field 'total': expected an int"),
                  std::string::npos)
            << e.what();
    }
    // b must not have stayed cached holding the broken a.
    try {
        (void)content.load_template("content_cycle_bad_b");
        ADD_FAILURE() << "template referring to a broken one was kept";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("content_cycle_bad_a.json: /A: component Probe: field 'total'"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Content, ReadSceneReportsProgressUpToNineTenths) {
    int jingle_calls = 0;
    Engine engine;
    Content& content = test::use_test_content(engine);
    content.register_asset_kind("jingle", test::jingle_loader(&jingle_calls));
    std::vector<float> seen;
    // The callback collects each progress value. Equal neighbours are allowed, since the check is
    // for sorted and not for strictly rising values, and the last must be 0.9: reading alone does
    // not report a finished load.
    SceneDescription scene = content.read_scene("content_basic", [&](float p) { seen.push_back(p); });
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.front(), 0.0f);
    EXPECT_NEAR(seen.back(), 0.9f, 1e-6f);
    EXPECT_EQ(scene.name, "content_basic");
    EXPECT_EQ(scene.file, "tests/content/scenes/content_basic.json");
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_EQ(scene.render["fog"], true);
    // Reading gives a description only, so no live objects may appear in the engine.
    EXPECT_TRUE(engine.objects().empty());
}

TEST(Content, HierarchyNestedBeyondReasonIsRefused) {
    // Written on the fly rather than kept: thousands of brackets say nothing in a diff.
    std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) / ("bv_content_deep_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    // Wraps one leaf in the given number of objects, each the only child of the one outside it. A
    // depth of 200 makes 201 levels, below the limit of 256, and 5000 makes 5001, far beyond it.
    auto write_scene = [&](const char* name, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "{\"name\": \"n\", \"children\": [";
        text += "{\"name\": \"leaf\"}";
        for (int i = 0; i < depth; ++i) text += "]}";
        // The temporary stream is closed when the statement ends, so the file is complete before
        // read_scene opens it.
        std::ofstream(root / "scenes" / (std::string(name) + ".json")) << "{\"objects\": [" << text << "]}";
    };
    write_scene("deep_ok", 200);
    write_scene("deep_bad", 5000);
    Content content;
    content.add_root(root);
    // Just the outermost object counts here; the other 200 are nested inside it.
    EXPECT_EQ(content.read_scene("deep_ok").objects.size(), 1u);
    try {
        (void)content.read_scene("deep_bad");
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("deep_bad.json: objects nest deeper than 256 levels"), std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace bv
