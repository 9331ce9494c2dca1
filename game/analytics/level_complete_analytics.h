// Reports the first completion of each level: the end of the level calls
// push_level_complete_data with the level number when the won level was the highest unlocked
// one, and this sends account code + "_Level_Complete" with "level_number". Sits on the
// level-success panel; without the promotion feed nothing is sent.
#pragma once

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/ref.h"
#include "game/promotion/Get_Data_From_Server.h"

namespace game {

class level_complete_analytics : public bv::Component {
    BV_COMPONENT(level_complete_analytics)

    void start() override;

    void push_level_complete_data(int level_no);

    bv::Ref<Get_Data_From_Server> server_script;

private:
    void find_feed();
};

}  // namespace game
