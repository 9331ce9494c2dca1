// Shows the text and picture authored for the selected language on its object's own text and
// image ("language_selected", written as 1 when missing); Arabic texts come out shaped.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
class Text;
}  // namespace bv

namespace game {

class language_changer : public bv::Component {
    BV_COMPONENT(language_changer)

    static int language_number;

    std::vector<std::string> texts;     // by language number
    std::vector<std::string> textures;  // sprite names by language number
    bv::Ref<bv::Image> my_image;
    bv::Ref<bv::Text> my_text;

    void awake() override;
    void on_enable() override;
    void start() override;

    void change_runtime();
};

}  // namespace game
