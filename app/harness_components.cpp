/*
 * Gives a traced run something to show. HarnessDriver's start() sets up two independent timelines,
 * a repeating "tick" message and a routine that waits, and each tick sends "ping" to the target
 * object. HarnessCounter takes messages and adds them up in plain fields, while its update() polls
 * the engine's input every frame. Both publish their fields and handlers by name in describe(),
 * and messages are addressed by those strings.
 */
#include "app/harness_components.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {

BV_DEFINE_COMPONENT(HarnessDriver)

void HarnessDriver::describe(Describe<HarnessDriver>& d) {
    d.field("target", &HarnessDriver::target);
    d.field("interval", &HarnessDriver::interval);
    d.field("setting_key", &HarnessDriver::setting_key);
    d.field("ticks", &HarnessDriver::ticks);
    d.field("last_roll", &HarnessDriver::last_roll);
    d.field("stage", &HarnessDriver::stage);
    // invoke_repeating in start() asks for this message by its string, so both spellings must
    // agree.
    d.message("tick", &HarnessDriver::tick);
}

void HarnessDriver::start() {
    // A zero or negative interval would make the repeating call fire every frame forever.
    if (interval > 0.0f) {
        invoke_repeating("tick", interval, interval);
    } else {
        log_warning("HarnessDriver at " + game_object().path() + ": interval must be positive; no ticks");
    }
    start_routine(sequence());
}

void HarnessDriver::tick() {
    ++ticks;
    last_roll = random_int(1, 6);
    // The reference is looked up on each tick; with no target the count and the roll still
    // advance.
    if (GameObject* t = target.get()) send_to(*t, "ping");
}

Routine HarnessDriver::sequence() {
    stage = 1;
    co_await seconds(0.25);
    stage = 2;
    char text[96];
    std::snprintf(text, sizeof text, "harness: routine resumed at game time %.3f", time());
    log_info(text);
    co_await next_frame();
    stage = 3;
    // stage is 3 by now, so 3 is what gets stored. At 60 frames per second the 0.25 s wait alone
    // is about 15 frames; a shorter run leaves the key unwritten.
    engine().settings().set_int(setting_key, stage);
}

BV_DEFINE_COMPONENT(HarnessCounter)

void HarnessCounter::describe(Describe<HarnessCounter>& d) {
    d.field("pings", &HarnessCounter::pings);
    d.field("clicks", &HarnessCounter::clicks);
    d.field("total", &HarnessCounter::total);
    d.field("scale", &HarnessCounter::scale);
    d.field("text", &HarnessCounter::text);
    d.field("held", &HarnessCounter::held);
    d.field("flag", &HarnessCounter::flag);
    d.field("noted_frames", &HarnessCounter::noted_frames);
    d.field("touches_began", &HarnessCounter::touches_began);
    d.field("keys_pressed", &HarnessCounter::keys_pressed);
    d.field("scroll_total", &HarnessCounter::scroll_total);
    d.message("ping", &HarnessCounter::ping);
    d.message("clicked", &HarnessCounter::clicked);
    d.message("add", &HarnessCounter::add);
    d.message("set_scale", &HarnessCounter::set_scale);
    d.message("set_text", &HarnessCounter::set_text);
    d.message("move_to", &HarnessCounter::move_to);
    d.message("hold", &HarnessCounter::hold);
    d.message("set_flag", &HarnessCounter::set_flag);
    d.message("note_frame", &HarnessCounter::note_frame);
}

void HarnessCounter::update() {
    const Input& input = engine().input();
    for (const Touch& t : input.touches())
        if (t.phase == TouchPhase::began) ++touches_began;
    // The keys an input file is likely to use; Input has no list of this frame's presses.
    for (const char* key : {"f", "space", "escape", "return"})
        if (input.key_pressed(key)) ++keys_pressed;
    // The sum is signed: 2 followed by -2 leaves the total unchanged.
    scroll_total += input.axis("Mouse ScrollWheel");
}

void HarnessCounter::move_to(Vec3 position) { transform().set_position(position); }

// Two calls within one frame append the same number twice.
void HarnessCounter::note_frame() { noted_frames.push_back(static_cast<int>(engine().frame_count())); }

}  // namespace bv
