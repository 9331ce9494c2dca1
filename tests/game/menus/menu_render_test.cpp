// The main menu drawn offscreen through Mesa in English and in Arabic: the button captions are
// drawn where the layout puts them, and every Arabic form the language file produces is in the
// font (so none is drawn as the missing-glyph box).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/types.h"
#include "backend/content_assets.h"
#include "backend/headless/offscreen_gl.h"
#include "engine/services/arabic_shaper.h"
#include "engine/world/ui/text.h"
#include "engine/world/ui/ui_rect.h"
#include "game/menus/on_screen.h"
#include "game/menus/Langauge_Changer_UI_Text.h"
#include "game/menus/language_file.h"
#include "game/menus/menu_scene.h"
#include "render/gl_objects.h"
#include "render/renderer.h"
#include "render/text_layout.h"

namespace game::test {
namespace {

// Reduces a caption to two numbers, so captions from different pictures can be compared without
// keeping their pixels.
struct Drawn {
    int white = 0;           // caption pixels
    std::uint64_t hash = 0;  // where they are
};

class MenuPicture : public OnScreen<MenuScene> {
protected:
    // Each call starts a new engine, so object() afterwards refers to this picture's scene. The
    // settings are written before the scene loads, so the menu starts up with them, and the screen
    // size is set again because it belongs to the engine that was just replaced.
    bv::RgbaImage picture(int language, bool settings = false, int width = 1280, int height = 800) {
        relaunch();
        engine->set_screen_size(width, height);
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", language);
        engine->settings().set_float("sen_value", 1.5f);
        load("main_menu");
        step();
        // The extra frame lets the opened panel settle before it is drawn.
        if (settings) {
            press("/Menu/MainPanel/Settings");
            step();
        }
        return draw();
    }

    // White caption pixels inside the button's rectangle, and a fingerprint of their places.
    [[nodiscard]] Drawn caption(const bv::RgbaImage& img, const std::string& button) const {
        const bv::ScreenRect r = bv::ui_screen_rect(object(button));
        Drawn d;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                // The layout counts y from the opposite edge to the image rows, so the row is
                // flipped: in an 800-pixel-high image, y = 0 reads row 799.
                const std::uint8_t* p = img.at(x, img.height - 1 - y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    ++d.white;
                    // The hash depends on the order of the pixels, which the fixed row-by-row scan
                    // keeps the same. y * 4096 + x is unique while x stays below 4096: the pixel x
                    // = 10, y = 2 gives 8202. Overflow of the unsigned hash simply wraps.
                    d.hash = d.hash * 1000003u + static_cast<std::uint64_t>(y * 4096 + x);
                }
            }
        return d;
    }
};

TEST_F(MenuPicture, CaptionsAreDrawnInEnglishAndInArabic) {
    const char* buttons[] = {"/Menu/MainPanel/Play", "/Menu/MainPanel/Settings", "/Menu/MainPanel/Exit"};
    const bv::RgbaImage english = picture(1);
    std::vector<Drawn> en;
    // The English captions are measured now, while the English scene is still loaded, because
    // caption() takes the button's rectangle from the current engine and the next picture()
    // replaces it.
    for (const char* b : buttons) en.push_back(caption(english, b));
    const bv::RgbaImage arabic = picture(5);
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        SCOPED_TRACE(buttons[i]);
        const Drawn ar = caption(arabic, buttons[i]);
        // The minimum counts come first in importance: two blank buttons would have nothing to
        // compare, so both languages must show real caption pixels before differing hashes mean
        // anything.
        EXPECT_GT(en[i].white, 40);
        EXPECT_GT(ar.white, 40);
        EXPECT_NE(en[i].hash, ar.hash) << "the Arabic caption looks like the English one";
    }
    // The title is not translated and stays where it was.
    EXPECT_EQ(caption(english, "/Menu/MainPanel/Title").hash, caption(arabic, "/Menu/MainPanel/Title").hash);
    // On the smallest screen the scaled captions are still drawn inside their buttons.
    for (int language : {1, 5}) {
        const bv::RgbaImage small = picture(language, false, 800, 480);
        for (const char* b : buttons)
            EXPECT_GT(caption(small, b).white, 20) << b << " at 800 x 480, language " << language;
    }
}

TEST_F(MenuPicture, SensitivityHandleSitsAtTheStoredValue) {
    const bv::RgbaImage img = picture(1, true);
    // Both rectangles come from the live scene, which is still the one that was drawn.
    const bv::ScreenRect track = bv::ui_screen_rect(object("/Menu/Settings/Box/Sensitivity/Track"));
    const bv::ScreenRect handle = bv::ui_screen_rect(object("/Menu/Settings/Box/Sensitivity/Track/Handle"));
    // "sen_value" 1.5 is three quarters of the way.
    EXPECT_NEAR(handle.center().x, track.x + 0.75f * track.width, 1.0f);
    // Samples the picture along the track's horizontal centre line, with the same row flip as
    // caption().
    auto at = [&](float x) { return img.at(static_cast<int>(x), img.height - 1 - static_cast<int>(track.center().y)); };
    auto gold = [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 150 && p[2] < 120; };
    const std::uint8_t* h = at(handle.center().x);
    EXPECT_TRUE(h[0] > 200 && h[1] > 200 && h[2] > 200) << "no handle drawn";
    // The samples lie on either side of the stored value's place at 0.75 of the track: 0.4 must be
    // filled and 0.95 must not.
    EXPECT_TRUE(gold(at(track.x + 0.4f * track.width))) << "no fill below the value";
    EXPECT_FALSE(gold(at(track.x + 0.95f * track.width))) << "fill beyond the value";
}

// Every translation fits on as many lines as the authored words in each translated label of the
// shipped scenes.
TEST_F(MenuScene, TranslationsTakeNoMoreLinesThanTheAuthoredWords) {
    const auto read = [](const char* name) {
        std::ifstream in(std::filesystem::path(BV_SOURCE_DIR) / "content" / "lang" / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return *parse_language_file(s.str());
    };
    const LanguageFile files[] = {read("spanish.xml"), read("arabic.xml")};
    bv::TextLayout layout;
    // Measures the vertical extent of the laid-out glyphs, from the highest top edge to the lowest
    // bottom edge, so an extra line shows up as extra height.
    auto height = [&](const std::string& text, const bv::Text& t, const bv::ScreenRect& r) {
        float lo = 1e9f, hi = -1e9f;
        for (const bv::GlyphQuad& q : layout.layout(text, t.font, t.font_size, r, t.alignment)) {
            lo = std::min(lo, q.rect.y);
            hi = std::max(hi, q.rect.y + q.rect.height);
        }
        return hi - lo;
    };
    for (const char* scene : {"first_run", "main_menu", "1"}) {
        relaunch();
        load(scene);
        for (const auto& o : engine->objects()) {
            const bv::Text* t = o->get_component<bv::Text>();
            // Only labels that also carry the language component are translated, so other texts
            // are left out.
            if (!t || !o->get_component<Langauge_Changer_UI_Text>()) continue;
            const bv::ScreenRect r = bv::ui_screen_rect(*o);
            // No frame has been stepped since the load, and the label's text must still be the
            // authored words here: it is both the yardstick and the key for looking up each
            // translation below.
            const float authored = height(t->text, *t, r);
            for (const LanguageFile& f : files) {
                // Language 5 is Arabic, whose letters change form with their neighbours, so it is
                // shaped before measuring, as the width of the joined forms decides where lines
                // break.
                const std::string shown = f.id == 5 ? bv::shape_arabic(f.texts.at(t->text)) : f.texts.at(t->text);
                // The second limit allows for authored words made of low letters: at font size 40
                // a translation may reach 56 units, so one line with taller glyphs still passes.
                EXPECT_LE(height(shown, *t, r), std::max(authored, 1.4f * static_cast<float>(t->font_size)))
                    << scene << " " << o->path() << " in " << f.name << ": " << f.texts.at(t->text);
            }
        }
    }
}

TEST(MenuFont, CoversEveryShapedArabicText) {
    std::ifstream in(std::filesystem::path(BV_SOURCE_DIR) / "content" / "lang" / "arabic.xml", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::optional<LanguageFile> file = parse_language_file(s.str());
    ASSERT_TRUE(file);
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, bv::TextLayout::kDefaultFont, 0, &face), 0);
    int forms = 0;
    // Shaping comes before the lookup because the font must hold the joined forms, not just the
    // base letters stored in the file.
    for (const auto& [key, text] : file->texts)
        for (char32_t c : bv::utf8_to_utf32(bv::shape_arabic(text))) {
            // U+FE70 to U+FEFF is the Unicode block Arabic Presentation Forms-B, so this counts
            // the characters that really came out shaped.
            if (c >= 0xFE70 && c <= 0xFEFF) ++forms;
            // FreeType returns glyph index 0 for a character the font lacks.
            EXPECT_NE(FT_Get_Char_Index(face, static_cast<FT_ULong>(c)), 0u)
                << key << ": U+" << std::hex << static_cast<unsigned>(c);
        }
    // Guards the loop above: with an empty file or unshaped text it could pass without testing a
    // single joined form.
    EXPECT_GT(forms, 200);
    // The face goes before its library, because closing the library also destroys the faces still
    // open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

}  // namespace
}  // namespace game::test
