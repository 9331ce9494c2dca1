// The settings toggles' picture and caption: each swap message shows its own setting, and the
// first frame shows the setting the toggle is authored for (or, unauthored, sound last).
#include "game/menus/sprite_switch.h"

#include "engine/core/game_object.h"
#include "engine/services/settings.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "game/menus/menu_scene.h"

namespace game::test {
namespace {

// Builds a toggle in code, stores the Music and Audio strings, and reads back the caption and
// sprite that result. A stored "yes" shows OFF with the second image, and other values show ON
// with the first. The tests reach this by calling a swap directly or by stepping one frame.
class Toggle : public MenuScene {
protected:
    sprite_switch& make(const std::string& setting) {
        engine->begin_batch();
        bv::GameObject& button = engine->create_object("Toggle");
        button.add_component<bv::Image>();
        auto& sw = button.add_component<sprite_switch>();
        sw.image_1 = "on_picture";
        sw.image_2 = "off_picture";
        sw.setting = setting;
        // The label is the toggle's only child, which is what lets caption() take the first one.
        engine->create_object("Label", &button).add_component<bv::Text>().text = "?";
        engine->end_batch();
        return sw;
    }
    [[nodiscard]] static std::string caption(const sprite_switch& sw) {
        return sw.game_object().children().front()->get_component<bv::Text>()->text;
    }
    [[nodiscard]] static std::string picture(const sprite_switch& sw) {
        return sw.game_object().get_component<bv::Image>()->sprite;
    }
};

TEST_F(Toggle, EachSwapShowsItsOwnSetting) {
    engine->settings().set_string("Music", "yes");
    engine->settings().set_string("Audio", "no");
    // The two settings hold opposite answers, so a swap that read the other key would show the
    // wrong caption.
    sprite_switch& sw = make("");
    sw.sprite_swap();
    EXPECT_EQ(caption(sw), "OFF");
    EXPECT_EQ(picture(sw), "off_picture");
    sw.sprite_swap2();
    EXPECT_EQ(caption(sw), "ON");
    EXPECT_EQ(picture(sw), "on_picture");
}

TEST_F(Toggle, FirstFrameShowsTheAuthoredSetting) {
    struct Case {
        const char* setting;
        const char* caption;
    };
    engine->settings().set_string("Music", "yes");
    engine->settings().set_string("Audio", "maybe");  // anything but "yes" plays
    // With Music at "yes", the empty setting can show ON only if Audio has the last word.
    for (const Case& c : {Case{"Music", "OFF"}, Case{"Audio", "ON"}, Case{"", "ON"}}) {
        sprite_switch& sw = make(c.setting);
        step();
        EXPECT_EQ(caption(sw), c.caption) << c.setting;
    }
}

}  // namespace
}  // namespace game::test
