// Render settings: one set per engine, a sky material that is the engine's own copy, authored
// values read as a record, and how fog fades with distance.
#include "engine/world/scene/render_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/world/test_load_context.h"

namespace bv {
namespace {

// Checks the settings that render_settings() keeps for an Engine, their reading and writing
// through Codec, and the fog formula. Repeated calls for one engine return the same object, so
// changes made through the reference last, while another engine has its own. A sky named in JSON
// is looked up in the load context and copied into the settings, so the asset must be added before
// the read, and later tint changes stay off it.
TEST(RenderSettings, EachEngineHasItsOwnSkyWithTintAndRotation) {
    Engine a;
    Engine b;
    RenderSettings& settings = render_settings(a);
    EXPECT_EQ(&render_settings(a), &settings);
    EXPECT_TRUE(settings.skybox.has_color("_Tint"));
    // The fallback is -1, so a result of 0 proves that the default sky really sets "_Rotation".
    EXPECT_FLOAT_EQ(settings.skybox.get_float("_Rotation", -1.0f), 0.0f);
    EXPECT_FALSE(settings.fog);

    settings.skybox.set_color("_Tint", Color{1.0f, 0.0f, 0.0f, 1.0f});
    settings.skybox.set_float("_Rotation", 90.0f);
    settings.ambient_light = Color{0.5f};
    EXPECT_EQ(render_settings(a).skybox.color("_Tint"), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    // The settings of b are first asked for here, after those of a were changed, and must still
    // start from the default sky.
    EXPECT_EQ(render_settings(b).skybox.color("_Tint"), RenderSettings::default_skybox().color("_Tint"));
    EXPECT_FLOAT_EQ(render_settings(b).skybox.get_float("_Rotation"), 0.0f);
}

TEST(RenderSettings, AuthoredSkyIsACopyOfTheMaterialAsset) {
    Engine engine;
    test::TestLoadContext ctx(engine);
    auto night = std::make_shared<Material>(
        parse_material(Json::parse(R"({"shader": "skybox", "colors": {"_Tint": [0.1, 0.1, 0.3, 1]}})"), "night"));
    ctx.add_asset("material", "night", night);

    RenderSettings& settings = render_settings(engine);
    Codec<RenderSettings>::read(Json::parse(R"({"skybox": "@material:night", "fog": true, "fog_density": 0.02,
                                                "fog_color": [0.8, 0.8, 0.9], "ambient_light": [0.3, 0.3, 0.3]})"),
                                settings, ctx);
    EXPECT_EQ(settings.skybox.name, "night");
    EXPECT_EQ(settings.skybox.color("_Tint"), (Color{0.1f, 0.1f, 0.3f, 1.0f}));
    EXPECT_TRUE(settings.fog);
    EXPECT_FLOAT_EQ(settings.fog_density, 0.02f);
    EXPECT_EQ(settings.fog_color, (Color{0.8f, 0.8f, 0.9f, 1.0f}));

    settings.skybox.set_color("_Tint", Color{1.0f});
    EXPECT_EQ(night->color("_Tint"), (Color{0.1f, 0.1f, 0.3f, 1.0f})) << "the asset is untouched";

    // Written out in place, the live tint shows.
    const Json written = Codec<RenderSettings>::write(settings);
    // The sky is written as an object with its values, not as "@material:night", which would lose
    // the changed tint.
    EXPECT_EQ(written["skybox"]["colors"]["_Tint"], Json::parse("[1.0, 1.0, 1.0, 1.0]"));

    // A "night" exists, but as a material; the kind in the reference has to fit as well.
    EXPECT_THROW(Codec<RenderSettings>::read(Json::parse(R"({"skybox": "@texture:night"})"), settings, ctx),
                 ContentError);
    // Here the kind fits, but no asset called "day" was added.
    EXPECT_THROW(Codec<RenderSettings>::read(Json::parse(R"({"skybox": "@material:day"})"), settings, ctx),
                 ContentError);
}

TEST(RenderSettings, FogFadesWithDistanceOnlyWhenOn) {
    RenderSettings s;
    s.fog_density = 0.01f;
    // With fog off the factor stays 1, whatever the density.
    EXPECT_FLOAT_EQ(s.fog_factor(100.0f), 1.0f);
    s.fog = true;
    EXPECT_FLOAT_EQ(s.fog_factor(0.0f), 1.0f);
    // Density times distance is 0.01 * 100 = 1, so the factor is e to the power -1, about 0.368.
    EXPECT_NEAR(s.fog_factor(100.0f), std::exp(-1.0f), 1e-6f);
    EXPECT_LT(s.fog_factor(300.0f), s.fog_factor(200.0f));
    // A negative distance counts as none; a plain exp(-density * distance) would give about 1.05
    // here, more than full visibility.
    EXPECT_FLOAT_EQ(s.fog_factor(-5.0f), 1.0f);
}

}  // namespace
}  // namespace bv
