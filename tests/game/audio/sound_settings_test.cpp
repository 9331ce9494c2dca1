// The sound settings in a small scene: the camera's effects and the music follow "Audio" and
// "Music", a change reaches every source within a frame, the button click ignores them, and the
// level music starts, ducks and changes tune.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/world/audio/audio_source.h"
#include "game/audio/AudioPause1.h"
#include "game/audio/GameManager1.h"
#include "game/level/level_scene.h"

namespace game {
namespace {

class sound_settings_scene : public test::LevelScene {
protected:
    // The settings are stored before the scene loads because sources read them when they are
    // created. A null writes nothing, so it leaves the key as it was.
    void open(const char* audio, const char* music) {
        if (audio) engine.settings().set_string("Audio", audio);
        if (music) engine.settings().set_string("Music", music);
        load(1, "audio_settings");
        step();
    }
    // Clips started on that object so far, by the trace.
    std::vector<std::string> sounds_of(const std::string& path) {
        // A muted source still writes a trace line, with volume 0. Leaving those out makes this a
        // list of what can be heard.
        std::vector<std::string> out;
        for (const bv::Json& j : engine.trace().of_kind("sound"))
            if (j["source"] == path && j["volume"].get<float>() > 0.0f) out.push_back(j["clip"].get<std::string>());
        return out;
    }
    bv::AudioSource& source(const char* path) { return *object(path).get_component<bv::AudioSource>(); }
};

TEST_F(sound_settings_scene, EffectsAndMusicFollowTheirSettingsButTheButtonClickDoesNot) {
    struct Case {
        const char* audio;  // null: key missing
        const char* music;
        bool effects, music_heard;
    };
    // The row with missing keys has to come first: open() does not erase a value, so after a later
    // row the keys would no longer be missing.
    for (const Case& c :
         {Case{nullptr, nullptr, true, true}, Case{"yes", "no", false, true}, Case{"no", "yes", true, false}}) {
        open(c.audio, c.music);
        SCOPED_TRACE(std::string("Audio=") + (c.audio ? c.audio : "-") + " Music=" + (c.music ? c.music : "-"));
        for (const char* op : {"Click", "play_request_air_strike", "play_under_heavy_fire", "play_player_killed_sound"})
            engine.send(object("/Camera"), op);
        engine.send(object("/Button"), "play_click_sound");
        step();
        // Four messages went to the camera, and each starts one clip when effects are on.
        EXPECT_EQ(sounds_of("/Camera").size(), c.effects ? 4u : 0u);
        EXPECT_EQ(sounds_of("/Button"), std::vector<std::string>{"golden_clink_b"}) << "the click ignores the setting";
        EXPECT_EQ(source("/Music").mute, !c.music_heard);
        EXPECT_TRUE(source("/Music").is_playing()) << "the music starts on its first frame, muted or not";
        // The rows share one engine and one trace, so the sounds of this row would otherwise be
        // counted in the next.
        engine.trace().clear();
    }
}

TEST_F(sound_settings_scene, TurningSoundOffMutesEverySourceWithinAFrameAndNewOnesStartMuted) {
    open("no", "no");
    EXPECT_FALSE(source("/Camera").mute);
    // Just the flag changes here; the stored "Audio" is still "no". The existing sources must
    // therefore be following the flag.
    GameManager1::isSoundMute = true;  // as the menu's sound button does
    step();
    EXPECT_TRUE(source("/Camera").mute);
    EXPECT_FALSE(source("/Music").mute) << "music follows its own flag";

    // Now the two disagree the other way round: the setting says muted, the flag says not. No
    // frame passes before the check, so the new source's mute can only come from the setting read
    // at creation.
    engine.settings().set_string("Audio", "yes");
    GameManager1::isSoundMute = false;
    bv::GameObject& late = engine.create_object("Late");
    late.add_component<bv::AudioSource>();
    late.add_component<AudioPause1>();
    EXPECT_TRUE(late.get_component<bv::AudioSource>()->mute) << "a new source reads the stored setting at once";
}

// Both volumes are absolute, not factors of the current one: 0.9 drops to 0.28 and then rises to
// 0.6.
TEST_F(sound_settings_scene, MusicDucksToFixedVolumesAndChangesTune) {
    open(nullptr, nullptr);
    bv::AudioSource& music = source("/Music");
    EXPECT_FLOAT_EQ(music.volume, 0.9f);
    engine.send(object("/Music"), "decrease_vol");
    EXPECT_FLOAT_EQ(music.volume, 0.28f);
    engine.send(object("/Music"), "increase_vol");
    EXPECT_FLOAT_EQ(music.volume, 0.6f) << "not back to the authored 0.9";
    // 1 picks the calm clip, while 0 and 2 both pick the heavy one. The order makes the clip
    // change from calm to heavy between the first two calls, and the music must be playing after
    // each.
    for (const auto& [arg, clip] : {std::pair{1, "golden_breath_calm"}, std::pair{0, "golden_breath_heavy"},
                                    std::pair{2, "golden_breath_heavy"}}) {
        engine.send(object("/Music"), "change_music", arg);
        ASSERT_TRUE(music.clip) << arg;
        EXPECT_EQ(music.clip->name(), clip) << arg;
        EXPECT_TRUE(music.is_playing()) << arg;
    }
}

}  // namespace
}  // namespace game
