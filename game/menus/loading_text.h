// The loading screen, a panel of the menu and level scenes. Shown by its owner and sent
// "start_loading" with a scene name (or "start_loading_loaded" to restart the active scene), it
// loads the scene in the background showing the per cent done, holds at "99%" for 30 frames,
// shows "Done" and switches within eight frames (at once after onlick_next_pressed). A scene
// that cannot be loaded is refused with a log line and the screen closes again.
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

class loading_text : public bv::Component {
    BV_COMPONENT(loading_text)

    static int started;
    // Frames the screen stays at "99%" once the scene is ready.
    static constexpr int kHoldFrames = 30;
    static constexpr int kTickFrames = 8;

    bv::Ref<bv::Text> loading_string;
    std::vector<bv::Ref<bv::GameObject>> objs;
    bv::Ref<bv::Text> percentage_loaded;
    bv::Ref<bv::Image> loading_bar;
    std::vector<bv::Ref<bv::GameObject>> tips;
    int changer = 0;
    int looper = 0;
    bool loaded = false;
    bool next_pressed = false;
    int counter = 0;

    void on_enable() override;
    void start() override;
    void update() override;

    void start_loading(std::string scene_name);
    void start_loading_loaded();
    void onlick_next_pressed();
    void assign_string();

private:
    bv::Routine load_routine(std::string scene_name);
    void refuse(const std::string& scene_name, const std::string& why);
    void show_percentage(const std::string& value);

    bool busy_ = false;
};

}  // namespace game
