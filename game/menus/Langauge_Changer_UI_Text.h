// Translates the text element on its object: remembers the authored words the first time the
// object is enabled, and every time it is enabled shows the language manager's translation.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace game {

class Langauge_Changer_UI_Text : public bv::Component {
    BV_COMPONENT(Langauge_Changer_UI_Text)

    std::string temp;
    bool save_orignal_word = false;

    void on_enable() override;
    // Shows the current language's words now (the manager calls it after a language change).
    void translate();
};

}  // namespace game
