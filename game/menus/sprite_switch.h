// The picture and ON/OFF caption of a settings toggle: sprite_swap shows the music setting
// ("Music" = "yes" is off), sprite_swap2 the sound setting ("Audio"). Captions go through the
// language manager when there is one. `setting` ("Music" or "Audio") picks what the first frame
// shows; left empty, the first frame shows the music and then the sound state, as authored.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
class Text;
}  // namespace bv

namespace game {

class sprite_switch : public bv::Component {
    BV_COMPONENT(sprite_switch)

    std::string image_1;  // sprite when the setting is on
    std::string image_2;  // sprite when it is off
    bv::Ref<bv::Image> image_com;
    bv::Ref<bv::Text> text;
    bv::Ref<bv::GameObject> spriteRenderer;
    std::string setting;

    void start() override;

    void sprite_swap();
    void sprite_swap2();

private:
    void find_parts();
    void show(std::string_view key);
};

}  // namespace game
