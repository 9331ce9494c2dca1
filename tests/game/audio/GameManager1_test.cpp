/*
 * Creates a GameManager1 component under different stored "Music" and "Audio" settings and checks
 * the static mute flags it leaves behind.
 */
#include "game/audio/GameManager1.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/statics.h"

namespace game {
namespace {

TEST(GameManager1, MuteFlagsFollowTheStoredSettingsWhenCreated) {
    struct Case {
        const char* music;  // null: key missing
        const char* audio;
        bool music_muted, sound_muted;
    };
    // The exact string "yes" mutes. In the last row "YES" and "maybe" leave both flags false, just
    // as the missing keys of the first row do.
    const Case cases[] = {{nullptr, nullptr, false, false},
                          {"yes", "no", true, false},
                          {"no", "yes", false, true},
                          {"YES", "maybe", false, false}};
    for (const Case& c : cases) {
        // The flags are static and outlive the engine of a row, so the reset comes before the next
        // engine is built.
        bv::reset_process_statics();
        bv::Engine engine;
        if (c.music) engine.settings().set_string("Music", c.music);
        if (c.audio) engine.settings().set_string("Audio", c.audio);
        engine.create_object("Sound").add_component<GameManager1>();
        EXPECT_EQ(GameManager1::isMusicMute, c.music_muted) << (c.music ? c.music : "-");
        EXPECT_EQ(GameManager1::isSoundMute, c.sound_muted) << (c.audio ? c.audio : "-");
    }
    bv::reset_process_statics();
}

}  // namespace
}  // namespace game
