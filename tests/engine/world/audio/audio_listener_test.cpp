// The listener on a real OpenAL Soft mix (loopback, no sound card): a sound to the right of the
// listener is louder on the right, and turning the listener round moves it to the left.
#include "engine/world/audio/audio_listener.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/world/audio/audio_source.h"
#include "engine/world/audio/openal_device.h"
#include "sound_files.h"

namespace bv {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRate = 44100;
constexpr int kFramesPerStep = 735;

struct Loudness {
    double left = 0.0;
    double right = 0.0;
};

// Steps `frames` frames and measures both channels of what was mixed meanwhile.
Loudness listen(Engine& engine, OpenAlDevice& device, int frames) {
    double l = 0.0, r = 0.0;
    std::size_t n = 0;
    for (int i = 0; i < frames; ++i) {
        engine.step(kFrame);
        const std::vector<float> mix = device.render(kFramesPerStep);
        for (std::size_t k = 0; k + 1 < mix.size(); k += 2, ++n) {
            l += static_cast<double>(mix[k]) * mix[k];
            r += static_cast<double>(mix[k + 1]) * mix[k + 1];
        }
    }
    return {std::sqrt(l / static_cast<double>(n)), std::sqrt(r / static_cast<double>(n))};
}

TEST(AudioListener, SpatialSoundsAreHeardFromTheListenersPlaceAndHeading) {
    std::string why;
    std::unique_ptr<OpenAlDevice> opened = OpenAlDevice::open_loopback(kRate, &why);
    ASSERT_NE(opened, nullptr) << why;
    OpenAlDevice& device = *opened;
    Engine engine;
    engine.services().set<AudioDevice>(std::move(opened));
    test::SoundFolder folder;
    const Asset<AudioClip> hum = test::tone_clip(folder, "hum", 3.0, kRate, 300.0f);

    GameObject& ears = engine.create_object("Ears");
    ears.add_component<AudioListener>();
    ASSERT_NE(play_clip_at_point(engine, hum, Vec3(4.0f, 0.0f, 0.0f)), nullptr);

    const Loudness facing = listen(engine, device, 20);
    EXPECT_GT(facing.right, facing.left * 1.5) << "the sound is on the right";

    ears.transform().set_euler_angles({0.0f, 180.0f, 0.0f});
    const Loudness turned = listen(engine, device, 20);
    EXPECT_GT(turned.left, turned.right * 1.5) << "turned round, it is on the left";
    EXPECT_EQ(engine.services().get<AudioDevice>().listener().forward.z, std::cos(glm::radians(180.0f)));

    // Walking up to the sound makes it louder.
    ears.transform().set_position({3.0f, 0.0f, 0.0f});
    const Loudness close = listen(engine, device, 20);
    EXPECT_GT(close.left + close.right, (turned.left + turned.right) * 1.2);
}

}  // namespace
}  // namespace bv
