// Languages: switching on the menu, the shaped Arabic, the fallbacks for broken or missing
// files, "Undefined" in development builds, one manager per run, and the per-object switch.
#include "game/menus/Language_Changer_Manager.h"

#include <fstream>
#include <sstream>

#include "engine/content/content.h"
#include "engine/core/game_object.h"
#include "engine/services/arabic_shaper.h"
#include "engine/services/settings.h"
#include "engine/world/ui/text.h"
#include "game/menus/Langauge_Changer_UI_Text.h"
#include "game/menus/language_changer.h"
#include "game/menus/language_file.h"
#include "game/menus/menu_scene.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Reads a language file straight from the source tree. A file that cannot be opened yields an
// empty string, which the parser refuses, so that case also ends in the exception naming the file.
[[nodiscard]] LanguageFile shipped(const std::string& name) {
    std::ifstream in(fs::path(BV_SOURCE_DIR) / "content" / "lang" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string why;
    std::optional<LanguageFile> f = parse_language_file(s.str(), &why);
    if (!f) throw std::runtime_error(name + ": " + why);
    return *f;
}

class Languages : public MenuScene {
protected:
    // Both keys are stored first so that the menu opens on its main panel instead of the language
    // list. Language 1 is English.
    void open_menu() {
        engine->settings().set_int("first_time", 1);
        engine->settings().set_int("language_selected", 1);
        load("main_menu");
        step();
    }
    // Every translated text on screen, with its authored words.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> on_screen() const {
        std::vector<std::pair<std::string, std::string>> out;
        // temp keeps the authored words, which serve as the key into the language file, while the
        // Text component holds what is displayed now.
        for (Langauge_Changer_UI_Text* t : engine->find_objects_of_type<Langauge_Changer_UI_Text>())
            out.emplace_back(t->temp, t->game_object().get_component<bv::Text>()->text);
        return out;
    }
};

TEST_F(Languages, SwitchingToArabicChangesEveryTranslatedText) {
    open_menu();
    const LanguageFile arabic = shipped("arabic.xml");
    press("/Menu/MainPanel/Language");
    // The list names each language in its own words, Arabic already joined for display.
    EXPECT_EQ(text("/Menu/Languages/Box/Arabic/Label"), bv::shape_arabic("العربية"));
    press("/Menu/Languages/Box/Arabic");
    EXPECT_EQ(engine->settings().get_int("language_selected"), 5);
    // The minimum of five texts keeps the loop from passing on an empty list. The contains check
    // comes before at(), which would throw for an unknown key. Requiring the shown words to differ
    // from the authored ones catches a text that silently fell back.
    auto check_all = [&](const char* where) {
        const auto texts = on_screen();
        EXPECT_GE(texts.size(), 5u) << where;
        for (const auto& [authored, shown] : texts) {
            ASSERT_TRUE(arabic.texts.contains(authored)) << where << ": " << authored;
            EXPECT_EQ(shown, bv::shape_arabic(arabic.texts.at(authored))) << where << ": " << authored;
            EXPECT_NE(shown, authored) << where;
        }
    };
    // The check runs again once the settings panel is open, because its texts must be translated
    // although the language was chosen before the panel was shown.
    check_all("main panel");
    press("/Menu/MainPanel/Settings");
    check_all("settings");
    // The toggles' ON / OFF come through the manager too.
    EXPECT_EQ(text("/Menu/Settings/Box/MusicToggle/Label"), bv::shape_arabic(arabic.texts.at("ON")));

    // Back to English: the authored words again, nothing shaped.
    press("/Menu/Settings/Box/Back");
    press("/Menu/MainPanel/Language");
    press("/Menu/Languages/Box/English");
    for (const auto& [authored, shown] : on_screen()) EXPECT_EQ(shown, authored);
}

// Language 2 is Spanish. The labels are compared with the file's raw strings, so any shaping
// applied to them would fail the test. The choice is stored before the level loads, without going
// through the menu.
TEST_F(Languages, SpanishIsNotShapedAndTheLevelSceneFollowsTheChoice) {
    engine->settings().set_int("first_time", 1);
    engine->settings().set_int("language_selected", 2);
    load("1");
    step();
    const LanguageFile spanish = shipped("spanish.xml");
    EXPECT_EQ(text("/HUD/StartPanel/Box/Play/Label"), spanish.texts.at("PLAY"));
    EXPECT_EQ(text("/HUD/StartPanel/Box/Title"), spanish.texts.at("LEVEL"));
}

TEST_F(Languages, EveryShippedTextWithATranslatorIsInEveryFile) {
    const LanguageFile files[] = {shipped("english.xml"), shipped("spanish.xml"), shipped("arabic.xml")};
    EXPECT_EQ(files[0].id, 1);
    EXPECT_EQ(files[1].id, 2);
    EXPECT_EQ(files[2].id, Language_Changer_Manager::kArabic);
    // Each scene starts from a relaunch, and no frame is stepped after the load: t->text is used
    // as a lookup key, so it must still hold the authored words.
    for (const char* scene : {"first_run", "main_menu", "1"}) {
        SCOPED_TRACE(scene);
        relaunch();
        load(scene);
        std::size_t seen = 0;
        for (const auto& o : engine->objects()) {
            const bv::Text* t = o->get_component<bv::Text>();
            if (!t || !o->get_component<Langauge_Changer_UI_Text>()) continue;
            ++seen;
            for (const LanguageFile& f : files) EXPECT_TRUE(f.texts.contains(t->text)) << f.name << ": " << t->text;
        }
        // Guards against a scene in which no translated text was found, where the loop above would
        // check nothing.
        EXPECT_GT(seen, 5u);
    }
    // Equal sizes reveal a key added to one file only. Two files with different keys but the same
    // number of them would pass here, so the scene check above is still needed.
    for (const LanguageFile& f : files) EXPECT_EQ(f.texts.size(), files[0].texts.size()) << f.name;
}

// A manager made in code over a content folder of its own.
class BrokenFiles : public MenuScene {
protected:
    // Each file but the first has one fault: a cut-off document, an ID that does not match its
    // slot, or an ID that is not a number. lang/missing.xml, listed in make, is deliberately not
    // written.
    BrokenFiles() {
        content = dir / "content";
        fs::create_directories(content / "lang");
        // The translation differs from its key by the exclamation mark, so a test can tell a
        // translated PLAY from the fallback.
        write("lang/good.xml", "<Language ID=\"1\" LANG=\"English\"><t key=\"PLAY\">PLAY!</t></Language>");
        write("lang/malformed.xml", "<Language ID=\"2\" LANG=\"x\"><t key=\"PLAY\">broken");
        write("lang/wrong_id.xml", "<Language ID=\"7\" LANG=\"x\"><t key=\"PLAY\">wrong</t></Language>");
        write("lang/bad_id.xml", "<Language ID=\"three\" LANG=\"x\"><t key=\"PLAY\">bad</t></Language>");
        engine->services().get<bv::Content>().add_root(content);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(content / name, std::ios::binary) << text;
    }
    // The language is stored before the manager exists, and the batch is closed only after
    // languageFiles is filled, so the manager is complete when the batch ends.
    Language_Changer_Manager& make(int language) {
        engine->settings().set_int("language_selected", language);
        engine->begin_batch();
        bv::GameObject& o = engine->create_object("Languages");
        auto& m = o.add_component<Language_Changer_Manager>();
        // The position in the list is the language number: 1 is the good file, 2 to 5 are the
        // faulty ones, and slot 0 is empty.
        m.languageFiles = {
            "", "lang/good.xml", "lang/malformed.xml", "lang/wrong_id.xml", "lang/bad_id.xml", "lang/missing.xml"};
        engine->end_batch();
        return m;
    }
    fs::path content;
};

TEST_F(BrokenFiles, FallBackToTheAuthoredWordsWithALineNamingTheFile) {
    struct Case {
        int language;
        const char* logged;
    };
    // Languages 2 to 5 reach a faulty file. The others have no usable file: 0 is the empty slot, 6
    // is one past the last of the six entries, and -3 is negative.
    for (const Case& c :
         {Case{2, "lang/malformed.xml"}, Case{3, "lang/wrong_id.xml"}, Case{4, "lang/bad_id.xml"},
          Case{5, "lang/missing.xml"}, Case{0, "language 0"}, Case{6, "language 6"}, Case{-3, "language -3"}}) {
        for (bool dev : {false, true}) {
            SCOPED_TRACE(std::to_string(c.language) + (dev ? " dev" : " release"));
            relaunch();
            // The content root is added again after each relaunch, as the fixture's constructor
            // did it for the first engine only.
            engine->services().get<bv::Content>().add_root(content);
            bv::set_dev_build(dev);
            logs.clear();
            Language_Changer_Manager& m = make(c.language);
            EXPECT_TRUE(logs.contains(c.logged)) << c.logged;
            // With no dictionary loaded the authored word comes back even in a development build,
            // where a loaded dictionary would answer an unknown word with "Undefined".
            EXPECT_EQ(m.GetText("PLAY"), "PLAY");
            EXPECT_TRUE(m.key_text_dictionary.empty());
            // The build flag is global, so it is put back before the next case or test can see it.
            bv::set_dev_build(false);
        }
    }
}

// No language_selected key is written here, unlike the stored 0 above, which is logged as a bad
// choice. An absent choice must leave no log line at all.
TEST_F(BrokenFiles, NoChoiceYetKeepsTheAuthoredWordsQuietly) {
    engine->begin_batch();
    auto& m = engine->create_object("Languages").add_component<Language_Changer_Manager>();
    m.languageFiles = {"", "lang/good.xml"};
    engine->end_batch();
    EXPECT_EQ(m.GetText("PLAY"), "PLAY");
    EXPECT_TRUE(logs.lines().empty());
}

// The flag is switched while the manager is alive, so GetText must consult it on each call rather
// than once at loading. Known words are unaffected by it.
TEST_F(BrokenFiles, UnknownWordsReadUndefinedOnlyInDevelopmentBuilds) {
    Language_Changer_Manager& m = make(1);
    EXPECT_EQ(m.GetText("PLAY"), "PLAY!");
    EXPECT_EQ(m.GetText("no such words"), "no such words");
    bv::set_dev_build(true);
    EXPECT_EQ(m.GetText("no such words"), "Undefined");
    EXPECT_EQ(m.GetText("PLAY"), "PLAY!");
    bv::set_dev_build(false);
}

TEST_F(BrokenFiles, OneManagerServesTheRunAndPerObjectSwitchesShapeArabic) {
    Language_Changer_Manager& first = make(1);
    // The second manager must give way to the first; a frame is stepped before counting, so that
    // its removal can finish.
    make(1);
    step();
    EXPECT_EQ(Language_Changer_Manager::current(), &first);
    EXPECT_EQ(engine->find_objects_of_type<Language_Changer_Manager>().size(), 1u);

    struct Case {
        int language;
        std::string shown;
    };
    // The language number indexes texts directly. Number 5 holds unjoined Arabic that must come
    // out shaped, and 9 lies beyond the six entries, so the authored text stays.
    for (const Case& c : {Case{1, "one"}, Case{2, "dos"}, Case{5, bv::shape_arabic("واحد")}, Case{9, "authored"}}) {
        engine->settings().set_int("language_selected", c.language);
        engine->begin_batch();
        bv::GameObject& o = engine->create_object("Switch");
        o.add_component<bv::Text>().text = "authored";
        auto& sw = o.add_component<language_changer>();
        sw.texts = {"", "one", "dos", "", "", "واحد"};
        engine->end_batch();
        step();
        EXPECT_EQ(o.get_component<bv::Text>()->text, c.shown) << c.language;
    }
}

}  // namespace
}  // namespace game::test
