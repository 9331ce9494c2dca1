/*
 * Writes the zoom label once at start and opens one of two links on a button press. Both handlers
 * go through open, which logs instead of opening when the link is empty.
 */
#include "game/promotion/test.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/url_opener.h"
#include "engine/world/ui/text.h"
#include "game/progression/game_data.h"
#include "game/promotion/links.h"

namespace game::more_games {

BV_DEFINE_COMPONENT(test)

void test::describe(bv::Describe<test>& d) {
    d.field("zoom_level_text", &test::zoom_level_text);
    d.message<&test::onlick_more_games>("onlick_more_games");
    d.message<&test::onlick_remote_games>("onlick_remote_games");
}

void test::start() {
    if (bv::Text* t = zoom_level_text.get())
        t->set_text(std::to_string(game::game_data::Instance(engine()).zoom * 10) + "X");
}

namespace {
void open(bv::Engine& engine, const std::string& link) {
    if (link.empty())
        bv::log_info("more games: no link is known yet");
    else
        bv::url_opener(engine).open_url(link);
}
}  // namespace

// The link is read at the moment of the press, so one filled in after start is still picked up.
void test::onlick_more_games() { open(engine(), links::more_games_link); }

void test::onlick_remote_games() { open(engine(), links::more_games_link1); }

}  // namespace game::more_games
