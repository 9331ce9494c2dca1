// Reports every lost level: each time its object is shown (the level-failed panel) it sends
// account code + "_Level_Fail" with "level_number" = the level being played. Without the
// promotion feed nothing is sent.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/ref.h"
#include "game/promotion/Get_Data_From_Server.h"

namespace game {

class level_fail_analytics : public bv::Component {
    BV_COMPONENT(level_fail_analytics)

    void start() override;
    void on_enable() override;

    bv::Ref<Get_Data_From_Server> server_script;

private:
    void find_feed();
};

}  // namespace game
