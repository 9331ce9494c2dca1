// Adds the ui component types to the registry.
#include "engine/core/describe.h"
#include "engine/world/ui/aspect_ratio_fitter.h"
#include "engine/world/ui/button.h"
#include "engine/world/ui/canvas.h"
#include "engine/world/ui/canvas_scaler.h"
#include "engine/world/ui/event_system.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/raw_image.h"
#include "engine/world/ui/slider.h"
#include "engine/world/ui/text.h"
#include "engine/world/ui/ui_rect.h"

namespace bv {

// A handler that names its component type is looked up in the type registry as it loads, and an
// unknown name throws, so these types must be added first. Graphic is absent because its
// constructor is protected and it serves as a base.
void register_ui_types(TypeRegistry& registry) {
    registry.add<Canvas>();
    registry.add<CanvasScaler>();
    registry.add<UiRect>();
    registry.add<AspectRatioFitter>();
    registry.add<Image>();
    registry.add<RawImage>();
    registry.add<Text>();
    registry.add<Button>();
    registry.add<Slider>();
    registry.add<EventSystem>();
}

}  // namespace bv
