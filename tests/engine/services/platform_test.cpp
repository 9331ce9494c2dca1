// The platform service: settings keys stand in for the device's answers (platform kind, network,
// application identifier), the network probe is asked at most once a second, and the requests
// the game makes are kept.
#include "engine/services/platform.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bv {
namespace {

// Names must match exactly: "Android" with a capital is as unknown as "toaster", and both fall
// back to desktop with a warning.
TEST(Platform, KindFollowsThePlatformSetting) {
    struct Case {
        const char* setting;  // null: unset
        PlatformKind kind;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, PlatformKind::desktop, false},   {"desktop", PlatformKind::desktop, false},
        {"android", PlatformKind::android, false}, {"ios", PlatformKind::ios, false},
        {"Android", PlatformKind::desktop, true},  {"toaster", PlatformKind::desktop, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        // A fresh engine for each case keeps one setting from reaching the next.
        Engine engine;
        if (c.setting) engine.settings().set_string("platform", c.setting);
        // The capture starts before the first kind() call, because that is where an unknown value
        // is reported.
        LogCapture log;
        EXPECT_EQ(platform(engine).kind(), c.kind);
        EXPECT_EQ(platform(engine).is_mobile(), c.kind != PlatformKind::desktop);
        EXPECT_EQ(log.contains("setting 'platform'"), c.warns);
    }
}

TEST(Platform, SettingChangesTakeEffectAtOnce) {
    Engine engine;
    // The same reference is used throughout, so the answers below show that the setting is read
    // anew and not fixed when the service is created.
    Platform& p = platform(engine);
    EXPECT_EQ(p.kind(), PlatformKind::desktop);
    engine.settings().set_string("platform", "ios");
    EXPECT_EQ(p.kind(), PlatformKind::ios);
    engine.settings().delete_key("platform");
    EXPECT_EQ(p.kind(), PlatformKind::desktop);
}

TEST(Platform, NetworkSettingOverridesTheProbe) {
    Engine engine;
    Platform& p = platform(engine);
    int probes = 0;
    // The probe captures locals by reference, so they must stay alive as long as the service may
    // call it.
    p.set_reachability_probe([&] {
        ++probes;
        return NetworkReachability::via_lan;
    });
    const std::pair<const char*, NetworkReachability> cases[] = {
        {"not_reachable", NetworkReachability::not_reachable},
        {"via_carrier", NetworkReachability::via_carrier},
        {"via_lan", NetworkReachability::via_lan},
    };
    for (const auto& [setting, expected] : cases) {
        engine.settings().set_string("network", setting);
        EXPECT_EQ(p.network_reachability(), expected) << setting;
    }
    // The via_lan setting equals the probe's own answer, so only this count proves that the probe
    // was left alone.
    EXPECT_EQ(probes, 0);

    engine.settings().set_string("network", "wifi");
    LogCapture log;
    EXPECT_EQ(p.network_reachability(), NetworkReachability::via_lan) << "an unknown value falls back to the probe";
    EXPECT_TRUE(log.contains("setting 'network' = \"wifi\""));
    EXPECT_EQ(probes, 1);
}

TEST(Platform, ProbeIsAskedAgainOnlyAfterASecondOfRealTime) {
    Engine engine;
    Platform& p = platform(engine);
    NetworkReachability answer = NetworkReachability::via_carrier;
    int probes = 0;
    p.set_reachability_probe([&] {
        ++probes;
        return answer;
    });
    EXPECT_EQ(p.network_reachability(), NetworkReachability::via_carrier);
    answer = NetworkReachability::not_reachable;
    // Half a second after the first question the old answer still holds, although the probe would
    // now say otherwise.
    engine.step(0.5);
    EXPECT_EQ(p.network_reachability(), NetworkReachability::via_carrier);
    EXPECT_EQ(probes, 1);
    // Real time, so a paused game still notices the network going away.
    Engine::set_time_scale(0.0f);
    // Together with the earlier 0.5 the two steps make 1.1 seconds of real time, while scaled time
    // stands still.
    engine.step(0.3);
    engine.step(0.3);
    // The time scale is static and shared by all engines, so it is put back before other tests
    // run.
    Engine::set_time_scale(1.0f);
    EXPECT_EQ(p.network_reachability(), NetworkReachability::not_reachable);
    EXPECT_EQ(probes, 2);
}

TEST(Platform, DefaultProbeGivesAnAnswerWithoutTraffic) {
    const NetworkReachability r = probe_network_interfaces();
    // Which of the two comes out depends on the machine running the test; a carrier connection is
    // not among the accepted answers.
    EXPECT_TRUE(r == NetworkReachability::not_reachable || r == NetworkReachability::via_lan);
}

TEST(Platform, IdentifierAndScreenComeFromSettingsAndEngine) {
    Engine engine(EngineOptions{.screen_width = 800, .screen_height = 480});
    Platform& p = platform(engine);
    EXPECT_EQ(p.application_identifier(), "com.brenvale.game");
    engine.settings().set_string("application_identifier", "com.brenvale.beta");
    EXPECT_EQ(p.application_identifier(), "com.brenvale.beta");
    EXPECT_EQ(p.screen_width(), 800);
    EXPECT_EQ(p.screen_height(), 480);
    // The service must follow the engine's current size, not the one given at construction.
    engine.set_screen_size(1024, 600);
    EXPECT_EQ(p.screen_width(), 1024);
}

TEST(Platform, KeepsTheGamesRequests) {
    Engine engine;
    Platform& p = platform(engine);
    EXPECT_FALSE(p.quit_requested());
    // These are the values in force before the game has asked for anything.
    EXPECT_EQ(p.sleep_timeout(), Platform::kSystemSleep);
    EXPECT_EQ(p.target_frame_rate(), -1);
    p.request_quit();
    p.set_sleep_timeout(Platform::kNeverSleep);
    p.set_target_frame_rate(60);
    p.set_cursor_lock(CursorLock::locked);
    p.set_cursor_visible(false);
    // Looking the service up again shows that the engine hands out the same instance, with the
    // request still in it.
    EXPECT_TRUE(platform(engine).quit_requested());
    EXPECT_EQ(p.sleep_timeout(), Platform::kNeverSleep);
    EXPECT_EQ(p.target_frame_rate(), 60);
    EXPECT_EQ(p.cursor_lock(), CursorLock::locked);
    EXPECT_FALSE(p.cursor_visible());
    // The rate is normalised when stored: -30 reads back as -1.
    p.set_target_frame_rate(-30);
    EXPECT_EQ(p.target_frame_rate(), -1) << "any negative rate means the platform's own pace";
}

}  // namespace
}  // namespace bv
