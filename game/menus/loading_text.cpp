/*
 * Runs a background scene load as a routine that polls it once a frame and writes the progress to
 * the label and bar. The routine and update meet in two flags: the routine sets loaded once the
 * hold at 99% is over, and update or the button then sets next_pressed, which lets the scene
 * switch. on_enable clears loaded each time the panel is shown, and refuse puts everything back
 * when a load fails.
 */
#include "game/menus/loading_text.h"

#include <algorithm>
#include <memory>

#include "engine/content/content.h"
#include "engine/content/scene_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/world/ui/image.h"
#include "engine/world/ui/text.h"
#include "game/level/scene_lookup.h"

namespace game {

BV_DEFINE_COMPONENT(loading_text)

int loading_text::started = 0;

void loading_text::describe(bv::Describe<loading_text>& d) {
    d.static_field("started", &loading_text::started);
    d.field("loading_string", &loading_text::loading_string);
    d.field("objs", &loading_text::objs);
    d.field("percentage_loaded", &loading_text::percentage_loaded);
    d.field("loading_bar", &loading_text::loading_bar);
    d.field("tips", &loading_text::tips);
    d.field("changer", &loading_text::changer);
    d.field("looper", &loading_text::looper);
    d.field("loaded", &loading_text::loaded);
    d.field("next_pressed", &loading_text::next_pressed);
    d.field("counter", &loading_text::counter);
    d.message<&loading_text::start_loading>("start_loading");
    d.message<&loading_text::start_loading_loaded>("start_loading_loaded");
    d.message<&loading_text::onlick_next_pressed>("onlick_next_pressed");
    d.message<&loading_text::assign_string>("assign_string");
}

void loading_text::on_enable() {
    loaded = false;
    for (const bv::Ref<bv::GameObject>& o : objs) set_shown(o, false);
}

void loading_text::start() {
    if (!tips.empty()) {
        for (const bv::Ref<bv::GameObject>& t : tips) set_shown(t, false);
        // The first screen of a run always opens with the first tip.
        const int pick = started == 0 ? 0 : random_int(0, static_cast<int>(tips.size()) - 1);
        set_shown(tips[static_cast<std::size_t>(pick)], true);
        started = 1;
    }
    counter = 0;
}

void loading_text::update() {
    // This count runs freely from one tick to the next and does not restart when loading ends, so
    // the automatic press falls on whichever tick comes first after loaded is set.
    if (++looper < kTickFrames) return;
    looper = 0;
    ++changer;
    if (loaded) next_pressed = true;
}

void loading_text::start_loading(std::string scene_name) {
    // One load per screen: a second request while one runs would race it.
    if (busy_) {
        bv::log_warning("loading: already loading; \"" + scene_name + "\" is ignored");
        return;
    }
    // Taken before the routine starts, so a second request is turned away even during the
    // routine's first waiting frame. Only refuse gives it back.
    busy_ = true;
    start_routine(load_routine(std::move(scene_name)));
}

void loading_text::start_loading_loaded() { start_loading(engine().scene_name()); }

void loading_text::onlick_next_pressed() {
    if (loaded) next_pressed = true;
}

void loading_text::assign_string() { onlick_next_pressed(); }

void loading_text::show_percentage(const std::string& value) { set_label(percentage_loaded, value); }

void loading_text::refuse(const std::string& scene_name, const std::string& why) {
    bv::log_error("loading: the scene \"" + scene_name + "\" cannot be loaded (" + why + "); staying in \"" +
                  engine().scene_name() + "\"");
    // The flags and the hold counter return to their starting values so that the same screen can
    // take a new request later. The objects hidden by on_enable are shown again.
    busy_ = false;
    loaded = false;
    next_pressed = false;
    counter = 0;
    for (const bv::Ref<bv::GameObject>& o : objs) set_shown(o, true);
    // Last: hiding the screen stops this component's routines.
    game_object().set_active(false);
}

bv::Routine loading_text::load_routine(std::string scene_name) {
    // The file check and the load begin a frame later, not inside the message that asked for them.
    co_await bv::next_frame();
    bv::Engine& e = engine();
    bool exists = false;
    try {
        exists = !e.services().get<bv::Content>().find_file("scenes/" + scene_name + ".json").empty();
    } catch (const std::exception&) {
        exists = false;  // not a plain name
    }
    if (!exists) {
        refuse(scene_name, "there is no such scene");
        co_return;
    }
    std::shared_ptr<bv::SceneLoad> load = bv::SceneManager::of(e).load_scene_async(scene_name);
    // Without this the scene could switch as soon as it is parsed, before the hold and "Done" are
    // shown.
    load->set_allow_activation(false);
    while (!load->done()) {
        const float p = load->progress();
        // Held back, a parsed scene waits at 0.9.
        const bool ready = p >= 0.9f - 1e-6f;
        if (bv::Image* bar = loading_bar.get()) bar->set_fill_amount(p);
        if (!ready) {
            // The range up to 0.9 is stretched to the full scale: at p = 0.45 the label reads 50%.
            // The cast rounds down.
            const int percent = static_cast<int>(100.0f * std::min(1.0f, p / 0.9f));
            show_percentage(std::to_string(percent) + "%");
        } else if (counter < kHoldFrames) {
            // counter goes from 0 to 30 here, one step a frame, and the next pass takes the "Done"
            // branch.
            ++counter;
            show_percentage("99%");
        } else {
            loaded = true;
            show_percentage("Done");
            if (bv::Image* bar = loading_bar.get()) bar->set_fill_amount(1.0f);
            if (next_pressed) load->set_allow_activation(true);
        }
        co_await bv::next_frame();
    }
    // A failed load also ends the loop. refuse comes last because it hides the screen, which stops
    // this routine.
    if (load->failed()) refuse(scene_name, load->error());
}

}  // namespace game
