// Reports the first start of each level, in order: on its first frame, when the level being
// started is the one "level_start_count" waits for and the promotion feed is there, sends
// account code + "_Level_Start" with "level_number" and moves the count on by one. A replayed
// level, or one entered ahead of its turn, reports nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/ref.h"
#include "game/promotion/Get_Data_From_Server.h"

namespace game {

class level_Start_analytics : public bv::Component {
    BV_COMPONENT(level_Start_analytics)

    void start() override;

    bv::Ref<Get_Data_From_Server> server_script;
};

}  // namespace game
