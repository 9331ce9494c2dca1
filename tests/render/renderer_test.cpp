// The renderer through Mesa without a display: small scenes rendered offscreen and checked for
// their structure (which colour lands where), not pixel for pixel.
#include "render/renderer.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/statics.h"
#include "engine/world/scene/camera.h"
#include "engine/world/scene/render_settings.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "engine/world/ui/ui_rect.h"
#include "game/level/GameManager.h"
#include "render/gl_objects.h"
#include "support/offscreen_gl_suite.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

[[nodiscard]] Rgb pixel(const RgbaImage& img, int x, int y_from_bottom) {
    const std::uint8_t* p = img.at(x, img.height - 1 - y_from_bottom);
    return Rgb{p[0], p[1], p[2]};
}

[[nodiscard]] bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

[[nodiscard]] Rgb rgb(float r, float g, float b) {
    return Rgb{static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
               static_cast<int>(std::lround(b * 255))};
}

// Pixels in the screen rectangle for which `pred` holds.
template <class P>
[[nodiscard]] int count_in(const RgbaImage& img, const ScreenRect& r, P pred) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (pred(pixel(img, x, y))) ++n;
    return n;
}

class RendererScene : public test::OffscreenGlSuite<> {
protected:
    void load(const std::string& scene) {
        EngineOptions o;
        o.screen_width = 1280;
        o.screen_height = 800;
        engine_ = std::make_unique<Engine>(o);
        engine_->services().get<Content>().add_root(fs::path(BV_SOURCE_DIR) / "tests" / "content");
        SceneManager::of(*engine_).load_scene_now(scene);
        engine_->step(1.0 / 60.0);
    }

    [[nodiscard]] RgbaImage render() {
        OffscreenTarget target(engine_->screen_width(), engine_->screen_height());
        target.bind();
        Renderer renderer(*engine_, content_renderer_options(*engine_));
        renderer.draw_frame();
        stats_ = renderer.last_frame();
        return renderer.capture();
    }

    [[nodiscard]] GameObject& object(const std::string& path) {
        GameObject* o = engine_->find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }

    std::unique_ptr<Engine> engine_;
    FrameStats stats_;
};

const Rgb kPanel = rgb(0.1f, 0.3f, 0.8f);
const Rgb kInsetClear = rgb(0.9f, 0.1f, 0.7f);
const Rgb kMagenta = rgb(1.0f, 0.0f, 1.0f);

[[nodiscard]] bool is_yellow(Rgb p) { return p.r > 180 && p.g > 140 && p.b < 80; }
[[nodiscard]] bool is_whiteish(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }

TEST_F(RendererScene, BoardUnderTheCentrePanelWithTextAndInsetCameraOnTop) {
    load("render_basic");
    const RgbaImage img = render();
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 800);

    // The innermost ring of the board sits under the crosshair.
    const Rgb centre = pixel(img, 640, 400);
    EXPECT_TRUE(is_yellow(centre)) << "centre " << centre.r << "," << centre.g << "," << centre.b;
    // The panel: its own colour where no child draws, white text inside the title's rectangle
    // and nowhere else in the empty middle, the picture's checker in the icon.
    EXPECT_TRUE(near(pixel(img, 150, 130), kPanel, 3));
    const ScreenRect title = ui_screen_rect(object("/Canvas/Panel/Title"));
    EXPECT_GT(count_in(img, title, is_whiteish), 100);
    EXPECT_EQ(count_in(img, ScreenRect{120, 110, 60, 40}, is_whiteish), 0);
    const ScreenRect icon = ui_screen_rect(object("/Canvas/Panel/Icon"));
    EXPECT_GT(count_in(img, icon, is_yellow), 0);
    EXPECT_GT(count_in(img, icon, [](Rgb p) { return p.r < 60 && p.g < 60 && p.b < 60; }), 0);
    // The button with its label.
    const ScreenRect button = ui_screen_rect(object("/Canvas/Panel/Play"));
    EXPECT_GT(count_in(img, button, is_whiteish), 30);
    EXPECT_GT(count_in(img, button, [](Rgb p) { return near(p, rgb(0.1f, 0.7f, 0.2f), 3); }), 1000);

    // The inset camera draws over the main view in its corner: its clear colour and the crate.
    const ScreenRect inset{896, 560, 384, 240};
    EXPECT_GT(count_in(img, inset, [](Rgb p) { return near(p, kInsetClear, 3); }), 2000);
    EXPECT_GT(count_in(img, inset, [](Rgb p) { return p.g > 100 && p.r < 80 && p.b < 80; }), 2000);
    EXPECT_EQ(count_in(img, ScreenRect{0, 0, 890, 800}, [](Rgb p) { return near(p, kInsetClear, 3); }), 0);
    EXPECT_EQ(stats_.cameras, 2);
    EXPECT_GE(stats_.particles, 1);
}

TEST_F(RendererScene, FillAmountHalfShowsTheLeftHalf) {
    load("render_basic");
    const RgbaImage img = render();
    const ScreenRect bar = ui_screen_rect(object("/Canvas/Bar"));
    const float mid = bar.x + 0.5f * bar.width;
    auto magenta = [](Rgb p) { return near(p, kMagenta, 3); };
    const ScreenRect left{bar.x + 2, bar.y + 2, mid - bar.x - 4, bar.height - 4};
    const ScreenRect right{mid + 2, bar.y + 2, mid - bar.x - 4, bar.height - 4};
    EXPECT_EQ(count_in(img, left, magenta), static_cast<int>(left.width) * static_cast<int>(left.height));
    EXPECT_EQ(count_in(img, right, magenta), 0);
}

TEST_F(RendererScene, DisabledCamerasDrawNothingAndDepthDecidesWhatIsOnTop) {
    load("render_basic");
    const ScreenRect inset{896, 560, 384, 240};
    auto clear = [](Rgb p) { return near(p, kInsetClear, 3); };

    object("/Inset Camera").get_component<Camera>()->set_enabled(false);
    RgbaImage img = render();
    EXPECT_EQ(count_in(img, inset, clear), 0);
    EXPECT_EQ(stats_.cameras, 1);

    // The inset below the main view: the main camera's sky covers it.
    object("/Inset Camera").get_component<Camera>()->set_enabled(true);
    object("/Main Camera").get_component<Camera>()->depth = 5.0f;
    img = render();
    EXPECT_EQ(count_in(img, inset, clear), 0);

    // No camera at all: the world is black, the UI still drawn.
    object("/Main Camera").get_component<Camera>()->set_enabled(false);
    object("/Inset Camera").set_active(false);
    img = render();
    EXPECT_TRUE(near(pixel(img, 640, 400), Rgb{0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(img, 150, 130), kPanel, 3));
    EXPECT_EQ(stats_.cameras, 0);
}

TEST_F(RendererScene, SkyFollowsItsTintAndRotation) {
    load("render_basic");
    Material& sky = render_settings(*engine_).skybox;
    sky.set_color("_Tint", Color{0.5f, 0.0f, 0.0f, 0.5f});
    RgbaImage img = render();
    const Rgb top = pixel(img, 100, 790);
    EXPECT_GT(top.r, 100);
    EXPECT_EQ(top.g, 0);
    EXPECT_EQ(top.b, 0);

    sky.set_color("_Tint", Color{0.5f, 0.5f, 0.5f, 0.5f});
    const RgbaImage before = render();
    sky.set_float("_Rotation", 90.0f);
    const RgbaImage after = render();
    // Along a row of sky above the horizon, left of the inset.
    int changed = 0;
    for (int x = 0; x < 880; x += 8)
        if (!near(pixel(before, x, 500), pixel(after, x, 500), 2)) ++changed;
    EXPECT_GT(changed, 10) << "turning the sky changed nothing";
}

TEST_F(RendererScene, FogTintsFarObjectsTowardTheFogColour) {
    load("render_fog");
    const Camera& cam = *object("/Main Camera").get_component<Camera>();
    const Vec3 near_pt = cam.world_to_screen_point(object("/Near").transform().position());
    const Vec3 far_pt = cam.world_to_screen_point(object("/Far").transform().position());
    const Rgb fog = rgb(0.8f, 0.2f, 0.6f);

    RgbaImage img = render();
    const Rgb near_px = pixel(img, static_cast<int>(near_pt.x), static_cast<int>(near_pt.y));
    const Rgb far_px = pixel(img, static_cast<int>(far_pt.x), static_cast<int>(far_pt.y));
    EXPECT_GT(near_px.g, 200) << "the near box keeps most of its white";
    EXPECT_TRUE(near(far_px, fog, 12)) << far_px.r << "," << far_px.g << "," << far_px.b;

    render_settings(*engine_).fog = false;
    img = render();
    EXPECT_TRUE(near(pixel(img, static_cast<int>(far_pt.x), static_cast<int>(far_pt.y)), Rgb{255, 255, 255}, 2));
}

TEST_F(RendererScene, ChangedTextIsDrawnAnewAndCaptureRoundTripsThroughPng) {
    load("render_basic");
    Text* title = object("/Canvas/Panel/Title").get_component<Text>();
    const ScreenRect rect = ui_screen_rect(object("/Canvas/Panel/Title"));
    const int wide = count_in(render(), rect, is_whiteish);
    title->set_text("B");
    const RgbaImage img = render();
    const int narrow = count_in(img, rect, is_whiteish);
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow * 3, wide);
    title->set_text("");
    EXPECT_EQ(count_in(render(), rect, is_whiteish), 0);

    const fs::path file = fs::temp_directory_path() / ("bv_render_" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(write_png(file, img, &error)) << error;
    std::optional<RgbaImage> back = read_png(file, &error);
    fs::remove(file);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, img.width);
    EXPECT_EQ(back->height, img.height);
    EXPECT_EQ(back->pixels, img.pixels);
}

TEST_F(RendererScene, LabelsKeepTheirLayoutUntilTheirTextOrSizeChanges) {
    load("render_basic");
    OffscreenTarget target(1280, 800);
    target.bind();
    Renderer renderer(*engine_, content_renderer_options(*engine_));
    renderer.draw_frame();
    const int labels = renderer.last_frame().texts;
    ASSERT_GT(labels, 0);
    EXPECT_EQ(renderer.last_frame().text_layouts, labels);
    renderer.draw_frame();
    EXPECT_EQ(renderer.last_frame().text_layouts, 0) << "nothing changed";
    EXPECT_EQ(renderer.last_frame().texts, labels);

    Text* title = object("/Canvas/Panel/Title").get_component<Text>();
    const ScreenRect rect = ui_screen_rect(object("/Canvas/Panel/Title"));
    title->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    renderer.draw_frame();
    EXPECT_EQ(renderer.last_frame().text_layouts, 0) << "a colour is no layout change";
    const int wide = count_in(renderer.capture(), rect, is_whiteish);
    title->set_text("B");
    renderer.draw_frame();
    EXPECT_EQ(renderer.last_frame().text_layouts, 1);
    EXPECT_LT(count_in(renderer.capture(), rect, is_whiteish) * 3, wide);
    title->font_size *= 2;
    renderer.draw_frame();
    EXPECT_EQ(renderer.last_frame().text_layouts, 1);
    object("/Canvas/Panel").transform().set_local_position(Vec3{0.0f});  // no part in the UI layout
    renderer.draw_frame();
    EXPECT_EQ(renderer.last_frame().text_layouts, 0);
    object("/Canvas/Panel/Title").get_component<UiRect>()->anchored_position += Vec2{10.0f, 0.0f};
    renderer.draw_frame();
    EXPECT_EQ(renderer.last_frame().text_layouts, 1) << "moved";
}

TEST_F(RendererScene, TextsThatOutgrowTheGlyphAtlasAreDrawnAndTheOthersLookTheSameAfter) {
    load("render_basic");
    OffscreenTarget target(1280, 800);
    target.bind();
    Renderer renderer(*engine_, content_renderer_options(*engine_));
    renderer.draw_frame();
    Text* title = object("/Canvas/Panel/Title").get_component<Text>();
    const ScreenRect rect = ui_screen_rect(object("/Canvas/Panel/Title"));
    const std::string text = title->text;
    const int font_size = title->font_size;
    const RgbaImage before = renderer.capture();
    ASSERT_GT(count_in(before, rect, is_whiteish), 0);

    // Large glyphs, more than the atlas the renderer starts with holds.
    title->set_text("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    title->font_size = 110;
    int frames = 0;
    do {
        renderer.draw_frame();
    } while (renderer.last_frame().text_layouts > 0 && ++frames < 5);
    EXPECT_EQ(renderer.last_frame().text_layouts, 0) << "the atlas keeps starting over";
    EXPECT_GT(count_in(renderer.capture(), rect, is_whiteish), 0);

    title->set_text(text);
    title->font_size = font_size;
    renderer.draw_frame();
    renderer.draw_frame();
    const RgbaImage after = renderer.capture();
    EXPECT_EQ(count_in(after, rect, is_whiteish), count_in(before, rect, is_whiteish));
    EXPECT_EQ(after.pixels, before.pixels);
}

TEST_F(RendererScene, FullyTransparentPicturesAreNotDrawn) {
    load("render_basic");
    const RgbaImage before = render();
    const int quads = stats_.ui_quads;
    Image* panel = object("/Canvas/Panel").get_component<Image>();
    ASSERT_NE(panel, nullptr);
    panel->color.a = 0.0f;
    const RgbaImage after = render();
    EXPECT_LT(stats_.ui_quads, quads);
    EXPECT_FALSE(near(pixel(after, 150, 130), kPanel, 3)) << "the panel's colour is gone";
    EXPECT_TRUE(near(pixel(before, 150, 130), kPanel, 3));
}

// Every blended draw shares one blend state, with colours premultiplied in the shaders: a
// half-transparent plain picture still mixes half and half with what is behind it, and a
// billboard still adds its colour to it.
TEST_F(RendererScene, HalfTransparentPicturesMixAndBillboardsAdd) {
    load("render_basic");
    Image* panel = object("/Canvas/Panel").get_component<Image>();
    ASSERT_NE(panel, nullptr);
    panel->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    const Rgb behind = pixel(render(), 150, 130);
    panel->color = Color{1.0f, 0.0f, 0.0f, 0.5f};
    const Rgb mixed = pixel(render(), 150, 130);
    const Rgb expected{(255 + behind.r) / 2, behind.g / 2, behind.b / 2};
    EXPECT_TRUE(near(mixed, expected, 2))
        << mixed.r << "," << mixed.g << "," << mixed.b << " behind " << behind.r << "," << behind.g << "," << behind.b;

    // The spark over the scene: its colour (1, 0.7, 0.2) added, so no channel gets darker and red
    // grows most. Where the picture's dot is dense the sum saturates, so the mean of the pixels
    // around the spark's centre is compared.
    panel->color.a = 0.0f;
    GameObject& spark = object("/Spark");
    const Camera* camera = object("/Main Camera").get_component<Camera>();
    ASSERT_NE(camera, nullptr);
    const Vec3 at = camera->world_to_screen_point(spark.transform().position());
    const auto mean_around = [&](const RgbaImage& img) {
        double sum[3] = {0, 0, 0};
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const Rgb p = pixel(img, static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
                sum[0] += p.r;
                sum[1] += p.g;
                sum[2] += p.b;
            }
        return std::array<double, 3>{sum[0] / 169.0, sum[1] / 169.0, sum[2] / 169.0};
    };
    const auto lit = mean_around(render());
    spark.set_active(false);
    const auto dark = mean_around(render());
    for (int c = 0; c < 3; ++c) EXPECT_GE(lit[c], dark[c] - 0.5) << "channel " << c;
    EXPECT_GT(lit[0] - dark[0], 10.0);
    EXPECT_GT(lit[0] - dark[0], lit[2] - dark[2]);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// Level 1 of the shipped content, as a player sees it: first the start panel, then the aim
// through the scope that the autoplayer steadies on a board.
class LevelOneRender : public RendererScene {
protected:
    void open_level_one() {
        reset_process_statics();
        Engine::set_time_scale(1.0f);
        EngineOptions o;
        o.screen_width = 1280;
        o.screen_height = 800;
        engine_ = std::make_unique<Engine>(o);
        engine_->settings().set_int("tutorial", 1);
        game::GameManager::level_no = 1;
        SceneManager::of(*engine_).load_scene_now("1");
        for (int i = 0; i < 10; ++i) engine_->step(1.0 / 60.0);
    }
    void TearDown() override {
        engine_.reset();
        reset_process_statics();
        Engine::set_time_scale(1.0f);
    }

    // What the level logs, caught for the tests to check.
    LogCapture log_;
};

[[nodiscard]] bool is_dark_panel(Rgb p) { return p.r < 60 && p.g < 60 && p.b < 70 && p.b >= p.r; }
[[nodiscard]] bool is_button_green(Rgb p) { return p.g > 120 && p.r < 110 && p.b < 110; }

TEST_F(LevelOneRender, StartPanelThenTheBoardUnderTheScopeCrosshair) {
    open_level_one();
    RgbaImage img = render();
    const ScreenRect box = ui_screen_rect(object("/HUD/StartPanel/Box"));
    const int area = static_cast<int>(box.width * box.height);
    EXPECT_GT(count_in(img, box, is_dark_panel), area / 2) << "the panel covers its box";
    EXPECT_GT(count_in(img, ui_screen_rect(object("/HUD/StartPanel/Box/Title")), is_whiteish), 200);
    const ScreenRect play = ui_screen_rect(object("/HUD/StartPanel/Box/Play"));
    EXPECT_GT(count_in(img, play, is_button_green), static_cast<int>(play.width * play.height) / 2);
    EXPECT_GT(count_in(img, play, is_whiteish), 50) << "the button's label";

    game::Autoplayer bot(*engine_);
    bool steady = false;
    bot.on_steady_aim = [&] { steady = true; };
    for (int frame = 0; frame < 60 * 20 && !steady; ++frame) {
        bot.before_frame();
        engine_->step(1.0 / 60.0);
        bot.after_frame();
    }
    ASSERT_TRUE(steady) << "the autoplayer never held a steady aim";
    // The level scene carries its tutorial manager: starting the level finds it.
    EXPECT_EQ(log_.count("tut_manager not found"), 0);
    img = render();
    EXPECT_FALSE(object("/HUD/StartPanel").active_in_hierarchy());
    // Outside the scope's circle the overlay is black, at the screen's left and right edges.
    EXPECT_GT(count_in(img, ScreenRect{0, 100, 200, 600}, [](Rgb p) { return p.r + p.g + p.b < 30; }), 100000);
    EXPECT_GT(count_in(img, ScreenRect{1060, 600, 220, 100}, [](Rgb p) { return p.r + p.g + p.b < 30; }), 15000);
    // Round the crosshair's centre: the bullseye's yellow and red rings of the board.
    const ScreenRect middle{620, 380, 40, 40};
    EXPECT_GT(count_in(img, middle, is_yellow), 20) << "yellow ring under the crosshair";
    EXPECT_GT(count_in(img, middle, [](Rgb p) { return p.r > 150 && p.g < 80 && p.b < 80; }), 5)
        << "red ring under the crosshair";
}

// A soldier of level 1 in view, hit once: its figure, and over it the bar, red on the left half
// and dark where the lost health was.
TEST_F(LevelOneRender, SoldierInViewWithItsHealthBar) {
    open_level_one();
    ASSERT_TRUE(press_button(*engine_, object("/HUD/StartPanel/Box/Play")));
    // The level scene carries its tutorial manager: the start finds it.
    EXPECT_EQ(log_.count("tut_manager not found"), 0);
    GameObject* soldier = engine_->find_with_tag("enemy_soldier");
    ASSERT_NE(soldier, nullptr);
    engine_->send(*soldier, "start_shooting");
    engine_->send(*soldier, "damage_is", 50.0f);
    for (int i = 0; i < 3; ++i) engine_->step(1.0 / 60.0);
    const RgbaImage img = render();

    const Camera* cam = main_camera(*engine_);
    ASSERT_NE(cam, nullptr);
    const Transform& bar = soldier->find_child("HealthBar")->transform();
    const Vec3 centre = cam->world_to_screen_point(bar.position());
    const Vec3 left_end = cam->world_to_screen_point(bar.transform_point({-1.5f, 0.0f, 0.0f}));
    const Vec3 right_end = cam->world_to_screen_point(bar.transform_point({1.5f, 0.0f, 0.0f}));
    ASSERT_GT(centre.z, 0.0f) << "in front of the camera";
    ASSERT_GT(centre.x, 640.0f);
    ASSERT_LT(centre.x, 1280.0f) << "on screen, right of the middle";
    const float half = (right_end.x - left_end.x) * 0.5f;
    ASSERT_GT(half, 4.0f) << "big enough to see";

    auto is_bar_red = [](Rgb p) { return p.r > 150 && p.g < 70 && p.b < 70; };
    auto is_bar_dark = [](Rgb p) { return p.r < 40 && p.g < 40 && p.b < 40; };
    const ScreenRect left_half{left_end.x + 1, centre.y - 2, half - 2, 4};
    const ScreenRect right_half{centre.x + 1, centre.y - 2, half - 2, 4};
    EXPECT_GT(count_in(img, left_half, is_bar_red), static_cast<int>(left_half.width * left_half.height) / 2);
    EXPECT_EQ(count_in(img, right_half, is_bar_red), 0);
    EXPECT_GT(count_in(img, right_half, is_bar_dark), static_cast<int>(right_half.width * right_half.height) / 2);

    // The figure under the bar: olive uniform between the bar and the ground.
    const Vec3 feet = cam->world_to_screen_point(soldier->transform().position());
    const ScreenRect body{centre.x - half, feet.y, 2 * half, centre.y - feet.y - 4};
    auto is_olive = [](Rgb p) { return p.g >= p.b + 10 && p.r >= p.b && p.r < 160 && p.g < 170; };
    EXPECT_GT(count_in(img, body, is_olive), static_cast<int>(body.width * body.height) / 8);
}

// The launchers as a player sees them in level 1: the gun's model low on the left, its crosshair
// in the middle turned red on the soldier put under it, a rocket in flight and a blast beyond.
TEST_F(LevelOneRender, LauncherWithItsCrosshairARocketInFlightAndABlast) {
    open_level_one();
    ASSERT_TRUE(press_button(*engine_, object("/HUD/StartPanel/Box/Play")));
    for (int i = 0; i < 60; ++i) engine_->step(1.0 / 60.0);  // past the HUD's hold and the draw
    const Camera* cam = main_camera(*engine_);
    ASSERT_NE(cam, nullptr);
    const Transform& eye = cam->game_object().transform();
    Content& content = engine_->services().get<Content>();
    const std::shared_ptr<const Template> rocket = content.load_template("player_rocket");
    const std::shared_ptr<const Template> blast = content.load_template("rocket_blast");
    const Vec3 rocket_at = eye.position() + eye.forward() * 6.0f + eye.right() * 1.2f + eye.up() * 0.4f;
    const Vec3 blast_at = eye.position() + eye.forward() * 30.0f - eye.right() * 6.0f;
    instantiate(*engine_, *blast, blast_at, Quat{1, 0, 0, 0});
    // A soldier right under the crosshair.
    GameObject* soldier = engine_->find_with_tag("enemy_soldier");
    ASSERT_NE(soldier, nullptr);
    soldier->transform().set_position(eye.position() + eye.forward() * 15.0f - Vec3(0, 1.3f, 0));
    engine_->step(1.0 / 60.0);
    engine_->step(1.0 / 60.0);
    // Caught the moment it leaves: made after the last frame, so it has not moved yet.
    instantiate(*engine_, *rocket, rocket_at, look_rotation(eye.right()));
    const RgbaImage img = render();

    // The crosshair: red over the soldier.
    auto is_sight_red = [](Rgb p) { return p.r > 190 && p.g < 80 && p.b < 80; };
    EXPECT_GT(count_in(img, ui_screen_rect(object("/HUD/Launcher/Crosshair")), is_sight_red), 60);
    // The gun's dark metal low on the left, where its model sits under the camera.
    const Vec3 gun =
        cam->world_to_screen_point(object("/Player/Rig/MainCamera/Launchers/GunModel").transform().position());
    ASSERT_LT(gun.x, 640.0f);
    ASSERT_LT(gun.y, 400.0f);
    auto is_gun_metal = [](Rgb p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    EXPECT_GT(count_in(img, ScreenRect{gun.x - 30, gun.y - 30, 60, 60}, is_gun_metal), 600);
    // The fire button's red burst and the rocket count beside it.
    EXPECT_GT(count_in(img, ui_screen_rect(object("/HUD/Launcher/fire_btn")),
                       [](Rgb p) { return p.r > 150 && p.g < 90 && p.b < 80; }),
              2000);
    // The rocket's olive body and its flame.
    const Vec3 at = cam->world_to_screen_point(rocket_at);
    ASSERT_GT(at.z, 0.0f);
    auto is_rocket = [](Rgb p) { return p.g >= p.b + 15 && p.r >= p.b && p.r < 140 && p.g < 150; };
    EXPECT_GT(count_in(img, ScreenRect{at.x - 40, at.y - 15, 80, 30}, is_rocket), 80);
    // The blast's orange glow.
    const Vec3 b = cam->world_to_screen_point(blast_at);
    ASSERT_GT(b.z, 0.0f);
    auto is_orange = [](Rgb p) { return p.r > 200 && p.g > 90 && p.g < 200 && p.b < 120; };
    EXPECT_GT(count_in(img, ScreenRect{b.x - 30, b.y - 30, 60, 60}, is_orange), 100);
}

// A software rasteriser compiles a variant of a program for every state and kind of texture
// it draws with, the largest part of a first launch's first frame: the shipped screens keep to
// a few, and a steady frame adds none and sets only a little state.
TEST_F(LevelOneRender, ScreensDrawWithFewStateCombinations) {
    struct Case {
        const char* scene;
        int most;  // distinct (program, blending, depth, culling, texture kind) combinations
    };
    for (const Case c : {Case{"first_run", 2}, Case{"main_menu", 5}, Case{"1", 8}}) {
        reset_process_statics();
        EngineOptions o;
        o.screen_width = 1280;
        o.screen_height = 800;
        engine_ = std::make_unique<Engine>(o);
        engine_->settings().set_int("tutorial", 1);
        game::GameManager::level_no = 1;
        SceneManager::of(*engine_).load_scene_now(c.scene);
        for (int i = 0; i < 10; ++i) engine_->step(1.0 / 60.0);
        OffscreenTarget target(1280, 800);
        target.bind();
        Renderer renderer(*engine_, content_renderer_options(*engine_));
        renderer.draw_frame();
        const FrameStats first = renderer.last_frame();
        renderer.draw_frame();
        const FrameStats second = renderer.last_frame();
        EXPECT_LE(first.state_combinations, c.most) << c.scene;
        EXPECT_EQ(second.state_combinations, first.state_combinations) << c.scene;
        // The frame's first full setting of the state, then at most a texture or so per draw.
        EXPECT_LE(second.state_changes, second.draw_calls + 16) << c.scene;
        EXPECT_GT(second.draw_calls, 0) << c.scene;
    }
}

}  // namespace
}  // namespace bv
