// Mesh renderers: a shared material asset with per-renderer overrides, so changing one renderer
// leaves the others and the asset alone; authored fields read through the type's table.
#include "engine/world/scene/mesh_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/world/test_load_context.h"

namespace bv {
namespace {

// Checks that a MeshRenderer keeps its own changes apart from the Material it shares. Fields are
// read from JSON through the type's field table, and "@material:target" is looked up in the
// TestLoadContext, so the asset must be added before read_all runs. The setters record overrides
// on one renderer, the getters answer with those overrides laid over the material, and
// clear_overrides lets the material show again. The second test covers a renderer with no material
// and the mesh names it accepts.
TEST(MeshRenderer, ChangingOneRendererLeavesOthersAndTheAssetAlone) {
    Engine engine;
    test::TestLoadContext ctx(engine);
    auto asset = std::make_shared<Material>(parse_material(
        Json::parse(R"({"color": [1, 1, 1], "texture": "target", "colors": {"_TintColor": [1, 0, 0, 1]}})"), "target"));
    ctx.add_asset("material", "target", asset);

    MeshRenderer* renderers[2];
    // The loop variable is a reference to the array slot, so assigning r fills renderers.
    for (MeshRenderer*& r : renderers) {
        r = &engine.create_object("Target").add_component<MeshRenderer>();
        type_info_of<MeshRenderer>().fields().read_all(
            r, Json::parse(R"({"mesh": "cylinder", "material": "@material:target", "cast_shadows": false})"), ctx,
            "MeshRenderer");
    }
    MeshRenderer& hit = *renderers[0];
    MeshRenderer& other = *renderers[1];
    EXPECT_EQ(hit.mesh, MeshShape::cylinder);
    EXPECT_FALSE(hit.cast_shadows);
    // Compares addresses: the renderer uses the asset itself, not a copy, which is why a stray
    // write would reach the other renderer too.
    EXPECT_EQ(&hit.shared_material(), asset.get());

    hit.set_color(Color{0.0f, 1.0f, 0.0f, 1.0f});
    hit.set_texture("target_hit");
    hit.set_material_color("_TintColor", Color{0.0f, 0.0f, 1.0f, 1.0f});
    // The asset has no "_Glow", so an override can also add a property.
    hit.set_material_float("_Glow", 3.0f);

    EXPECT_EQ(hit.color(), (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    // "_Color" is the main colour here as well, so both getters must agree.
    EXPECT_EQ(hit.material_color("_Color"), hit.color());
    EXPECT_EQ(hit.texture(), "target_hit");
    EXPECT_EQ(hit.material_color("_TintColor"), (Color{0.0f, 0.0f, 1.0f, 1.0f}));
    const Material drawn = hit.effective_material();
    EXPECT_EQ(drawn.main_texture, "target_hit");
    EXPECT_FLOAT_EQ(drawn.get_float("_Glow"), 3.0f);

    EXPECT_EQ(other.color(), Color{1.0f});
    EXPECT_EQ(other.texture(), "target");
    EXPECT_EQ(other.material_color("_TintColor"), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    // Checked apart from the other renderer, since a write into the shared material would show in
    // both places.
    EXPECT_EQ(asset->main_texture, "target");
    EXPECT_EQ(asset->color("_TintColor"), (Color{1.0f, 0.0f, 0.0f, 1.0f}));

    hit.clear_overrides();
    EXPECT_EQ(hit.texture(), "target");
}

TEST(MeshRenderer, WithoutMaterialDrawsPlainWhiteAndRefusesUnknownMeshes) {
    Engine engine;
    test::TestLoadContext ctx(engine);
    MeshRenderer& r = engine.create_object("Box").add_component<MeshRenderer>();
    EXPECT_EQ(r.color(), Color{1.0f});
    EXPECT_EQ(r.texture(), "");
    // Overrides apply even with no material under them; the three numbers again give alpha 1.
    type_info_of<MeshRenderer>().fields().read_all(&r, Json::parse(R"({"overrides": {"color": [0, 0, 0]}})"), ctx,
                                                   "MeshRenderer");
    EXPECT_EQ(r.color(), (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    // The same renderer is read again for each name and the new mesh replaces the old, so it ends
    // as a disc, the last in the list.
    for (const char* mesh : {"box", "sphere", "cylinder", "capsule", "plane", "quad", "disc"})
        EXPECT_NO_THROW(type_info_of<MeshRenderer>().fields().read_all(&r, Json{{"mesh", mesh}}, ctx, "MeshRenderer"));
    EXPECT_EQ(r.mesh, MeshShape::disc);
    try {
        type_info_of<MeshRenderer>().fields().read_all(&r, Json{{"mesh", "teapot"}}, ctx, "MeshRenderer");
        ADD_FAILURE() << "accepted a teapot";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("field 'mesh'"), std::string::npos) << e.what();
        // "capsule" does not occur in the input, so it can only come from a list of accepted names
        // in the message.
        EXPECT_NE(std::string(e.what()).find("\"capsule\""), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace bv
