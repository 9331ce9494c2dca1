// A small on-screen zoom button: a touch on `guiBtn` shows the pressed picture while held and,
// when it lifts, steps the rifles' shared zoom index (`Gun.IndexZoom`) in (to at most 3) or out
// (to at least 0).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace bv {
class Image;
}

namespace game {

class ZoomInOut : public bv::Component {
    BV_COMPONENT(ZoomInOut)

    enum ButtonType { zoomIn = 0, zoomOut = 1 };

    void start() override;
    void update() override;

    bv::Ref<bv::Image> guiBtn;
    std::string imgActive;  // sprite names
    std::string imgSimple;
    ButtonType btnType = zoomIn;
};

}  // namespace game
