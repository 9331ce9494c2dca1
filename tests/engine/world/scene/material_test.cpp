// Materials: the JSON form, the main colour's two spellings, refusals that name the bad key, and
// loading through the content service from materials/NAME.json.
#include "engine/world/scene/material.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/content/content.h"
#include "engine/world/scene/scene_assets.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// Checks how a Material is built from JSON, first by calling parse_material directly and then
// through Content, which finds the JSON under a root folder by kind and name. TempDir supplies
// that root: an instance makes its own folder, write() fills it and the destructor deletes it, so
// it has to outlive the loads that read from it. The last test reads MaterialOverrides through
// their codec and lays them over a finished Material, where values that were not written must
// leave the material as it was.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bv_material_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and path_
        // can be set only after the call.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // With an error_code, remove_all reports failure without throwing a filesystem error; an
        // exception leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }
    void write(const std::string& relative, const std::string& text) const {
        // An ofstream does not create folders, so "materials" has to exist before
        // "materials/target.json" is opened.
        fs::create_directories((path_ / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk when
        // write() returns.
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }

private:
    fs::path path_;
};

TEST(Material, ReadsEveryKeyOfTheJsonForm) {
    const Material m = parse_material(Json::parse(R"({
        "shader": "unlit", "color": [1, 0, 0], "texture": "crate",
        "colors": {"_TintColor": [0.5, 0.5, 1, 0.25]}, "floats": {"_Rotation": 45}
    })"),
                                      "crate");
    EXPECT_EQ(m.name, "crate");
    EXPECT_EQ(m.shader, "unlit");
    // Three numbers were given; the missing alpha becomes 1.
    EXPECT_EQ(m.main_color, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(m.main_texture, "crate");
    EXPECT_EQ(m.color("_TintColor"), (Color{0.5f, 0.5f, 1.0f, 0.25f}));
    EXPECT_FLOAT_EQ(m.get_float("_Rotation"), 45.0f);
    EXPECT_FLOAT_EQ(m.get_float("_Missing", 7.0f), 7.0f);
    EXPECT_EQ(m.color("_Missing", Color{0.0f}), Color{0.0f});

    // Written back, it reads the same.
    const Material again = parse_material(material_json(m), "crate");
    // Compares the written JSON, so a value lost or altered on the second reading shows up as a
    // difference.
    EXPECT_EQ(material_json(again), material_json(m));
}

TEST(Material, ColorPropertyNamedColorIsTheMainColour) {
    Material m = parse_material(Json::parse(R"({"colors": {"_Color": [0, 1, 0, 1]}})"), "green");
    EXPECT_EQ(m.main_color, (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    // "_Color" goes to main_color and is not stored in the map as well, so the two spellings
    // cannot hold different values.
    EXPECT_TRUE(m.colors.empty());
    m.set_color("_Color", Color{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(m.main_color, (Color{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(m.has_color("_Color"));
    EXPECT_FALSE(m.has_color("_TintColor"));
}

TEST(Material, RefusesBadContentNamingTheKey) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // A key inside an object is named by its path, as in 'colors._TintColor'. In the shader case
    // the message must name 'shader', although a texture stands before it.
    const Case cases[] = {
        {R"({"colour": [1, 1, 1]})", "'colour': a material has no such key"},
        {R"({"color": "red"})", "'color'"},
        {R"({"colors": {"_TintColor": [1, 1]}})", "'colors._TintColor'"},
        {R"({"floats": {"_Rotation": "fast"}})", "'floats._Rotation'"},
        {R"({"floats": [1]})", "'floats': expected an object"},
        {R"({"texture": "@texture:x", "shader": 3})", "'shader'"},
        {R"([1, 2])", "must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            (void)parse_material(Json::parse(c.json), "bad");
            // Reached only when parse_material returns; without it an accepted case would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

TEST(Material, LoadsThroughTheContentServiceOnceAndReportsTheFile) {
    TempDir dir;
    dir.write("materials/target.json", R"({"color": [1, 0.5, 0], "floats": {"_Glow": 2}})");
    // Cut off in the middle, so it is not JSON at all, while wrong.json is valid JSON with a key
    // that materials refuse.
    dir.write("materials/broken.json", R"({"color": [1, 0.5)");
    dir.write("materials/wrong.json", R"({"colour": [1, 0.5, 0]})");
    Content content;
    content.add_root(dir.path());
    register_scene_assets(content);

    // load_asset returns a pointer without a type; the cast has no run-time check and relies on
    // the kind "material" matching Material.
    auto m = std::static_pointer_cast<const Material>(content.load_asset("material", "target"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "target");
    EXPECT_EQ(m->main_color, (Color{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(m->get_float("_Glow"), 2.0f);
    // Compares pointers: the second load must return the same object, not an equal one.
    EXPECT_EQ(content.load_asset("material", "target"), m) << "shared, not read again";

    // Joined to the folder, "../materials/target" would lead back to the existing target.json, so
    // it is the form of the name that has to be refused.
    for (const char* name : {"broken", "wrong", "absent", "../materials/target"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW((void)content.load_asset("material", name), ContentError);
    }
    // Needs no failure after the call, because the loop above has already required "wrong" to
    // throw.
    try {
        (void)content.load_asset("material", "wrong");
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("wrong.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'colour'"), std::string::npos) << e.what();
    }
}

TEST(MaterialOverrides, ReadOnlyWhatIsWrittenAndApplyOnTop) {
    // Throws on every lookup, so the reads below succeed only if plain values ask for no object,
    // component or asset.
    struct NoRefs final : LoadContext {
        GameObject* resolve_object(std::string_view) override { throw ContentError("no"); }
        Component* resolve_component(std::string_view, bool (*)(const Component*), std::string_view) override {
            throw ContentError("no");
        }
        std::shared_ptr<const void> resolve_asset(std::string_view, std::string_view) override {
            throw ContentError("no");
        }
    } ctx;
    MaterialOverrides o;
    Codec<MaterialOverrides>::read(Json::parse(R"({"colors": {"_TintColor": [0, 0, 0, 0.5]}})"), o, ctx);
    // A key that was not written leaves its field unset, which differs from black or an empty
    // texture name.
    EXPECT_FALSE(o.main_color);
    EXPECT_FALSE(o.main_texture);
    EXPECT_EQ(Codec<MaterialOverrides>::write(o), Json::parse(R"({"colors": {"_TintColor": [0, 0, 0, 0.5]}})"));

    Material m;
    m.main_color = Color{0.2f};
    m.main_texture = "wood";
    m.set_color("_TintColor", Color{1.0f});
    // The tint is replaced as a whole, alpha included, while the unset colour and texture keep the
    // material's values.
    o.apply_to(m);
    EXPECT_EQ(m.main_color, Color{0.2f});
    EXPECT_EQ(m.main_texture, "wood");
    EXPECT_EQ(m.color("_TintColor"), (Color{0.0f, 0.0f, 0.0f, 0.5f}));

    // A material accepts "shader", but overrides do not.
    EXPECT_THROW(Codec<MaterialOverrides>::read(Json::parse(R"({"shader": "unlit"})"), o, ctx), ContentError);
}

}  // namespace
}  // namespace bv
