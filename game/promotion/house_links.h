// What the house ads do with a store link from the promotion feed before they show or open it:
// refuse it unless it parses as an https or store-scheme link, refuse it when its `id` names no
// valid package, skip it when it promotes this game itself. Each component keeps one
// RefusedLinks so a bad link is logged once, not on every rotation.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/world/scene/texture.h"

namespace bv {
class Engine;
}

namespace game::promotion {

enum class FeedLink { usable, refused, own_game };

// `own_id` is the game's application identifier.
[[nodiscard]] FeedLink judge_feed_link(std::string_view link, std::string_view own_id);

class RefusedLinks {
public:
    // Judges the link against the running game's identifier; logs "house ads: refused link ..."
    // the first time this holder meets a refused link.
    FeedLink judge(bv::Engine& engine, std::string_view link, std::string_view where);

private:
    std::set<std::string> logged_;
};

// Opens a link through the URL opener when it is usable (a link to the game itself included:
// the rate button opens exactly that); a refused one is logged once by `refused` and not opened.
bool open_checked_link(bv::Engine& engine, RefusedLinks& refused, std::string_view link, std::string_view where);

}  // namespace game::promotion

namespace game {
class Get_Data_From_Server;
}

namespace game::promotion {

// Copies the feed's promoted apps into a house banner's or icon ad's slots 1.. (icon, link and
// name of each slot for which the feed has an icon and a usable link); slots the feed has not
// filled, or filled with this game or a refused link, keep what they hold. Slots past the
// component's arrays are left out.
void copy_native_slots(bv::Engine& engine, const Get_Data_From_Server& feed,
                       std::vector<bv::Asset<bv::Texture>>& images, std::vector<std::string>& names,
                       std::vector<std::string>& links, RefusedLinks& refused, std::string_view where);

}  // namespace game::promotion
