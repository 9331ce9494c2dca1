#include "engine/world/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace bv {

struct OpenAlDevice::Impl {
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::map<VoiceId, ALuint> sources;
    std::map<const AudioClip*, Buffer> buffers;
    bool silence_reported = false;

    // OpenAL's current context is process-wide and tests open several devices in turn.
    void make_current() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    void drop_unused_buffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // 0 when OpenAL refuses the data.
    ALuint buffer_for(const std::shared_ptr<const AudioClip>& clip) {
        drop_unused_buffers();
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.id;
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        const std::vector<std::int16_t>& s = clip->samples();
        alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                     static_cast<ALsizei>(s.size() * sizeof(std::int16_t)), clip->sample_rate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        buffers[clip.get()] = Buffer{clip, id};
        return id;
    }

    static void apply(ALuint source, const VoiceSettings& s) {
        alSourcef(source, AL_GAIN, s.gain);
        alSourcef(source, AL_PITCH, s.pitch);
        alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        if (s.spatial) {
            // OpenAL's axes are right-handed with the listener looking down -z; ours look down +z.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(source, AL_POSITION, s.position.x, s.position.y, -s.position.z);
            alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }

    ~Impl() {
        if (!context) return;
        make_current();
        for (auto& [voice, source] : sources) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
};

namespace {

// Voices playing at once that the context makes room for; one more is played silently, with a
// warning (see output_start).
constexpr ALCint kMonoVoices = 64;
constexpr ALCint kStereoVoices = 8;

std::string device_label(ALCdevice* device) {
    const ALCchar* spec = alcGetString(device, ALC_DEVICE_SPECIFIER);
    return std::string("OpenAL Soft (") + (spec ? spec : "unnamed") + ")";
}

}  // namespace

OpenAlDevice::OpenAlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), name_(device_label(impl_->device)) {}

OpenAlDevice::~OpenAlDevice() = default;

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        if (error) *error = "no audio output device opens";
        return nullptr;
    }
    // The smallest context the game's sounds need: a few dozen voices at once and no effect
    // sends (the default asks for 256 voices with two sends each, megabytes of mixing state).
    const ALCint attrs[] = {
        ALC_MONO_SOURCES, kMonoVoices, ALC_STEREO_SOURCES, kStereoVoices, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    impl->context = alcCreateContext(impl->device, attrs);
    if (!impl->context) impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        if (error) *error = "the audio output device refused a context";
        alcCloseDevice(impl->device);
        impl->device = nullptr;
        return nullptr;
    }
    impl->make_current();
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::open_loopback(int sample_rate, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return nullptr;
    };
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("OpenAL has no loopback device");
    auto open_device =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open_device || !supported || !render) return fail("OpenAL has no loopback device");

    auto impl = std::make_unique<Impl>();
    impl->device = open_device(nullptr);
    if (!impl->device) return fail("the OpenAL loopback device does not open");
    if (!supported(impl->device, sample_rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(impl->device);
        impl->device = nullptr;
        return fail("the OpenAL loopback device cannot mix stereo floats at that rate");
    }
    // No HRTF: tests compare plain panned levels.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sample_rate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_MONO_SOURCES,
                            kMonoVoices,
                            ALC_STEREO_SOURCES,
                            kStereoVoices,
                            ALC_MAX_AUXILIARY_SENDS,
                            0,
                            0};
    impl->context = alcCreateContext(impl->device, attrs);
    if (!impl->context) {
        alcCloseDevice(impl->device);
        impl->device = nullptr;
        return fail("the OpenAL loopback device refused a context");
    }
    impl->loopback = true;
    impl->render = render;
    impl->make_current();
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

bool OpenAlDevice::is_loopback() const { return impl_->loopback; }

std::vector<float> OpenAlDevice::render(int frames) {
    if (!impl_->loopback || frames <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    impl_->render(impl_->device, out.data(), frames);
    return out;
}

int OpenAlDevice::playing_outputs() const {
    impl_->make_current();
    int n = 0;
    for (const auto& [voice, source] : impl_->sources) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) ++n;
    }
    return n;
}

void OpenAlDevice::output_start(VoiceId id, const Voice& voice) {
    impl_->make_current();
    ALuint buffer = impl_->buffer_for(voice.clip);
    ALuint source = 0;
    if (buffer != 0) {
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) source = 0;
    }
    if (source == 0) {
        // The voice still counts as playing; only its sound is lost.
        if (!impl_->silence_reported) {
            impl_->silence_reported = true;
            log_warning("audio: OpenAL could not take clip '" + voice.clip->name() + "'; it plays silently");
        }
        return;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Impl::apply(source, voice.settings);
    alSourcePlay(source);
    impl_->sources[id] = source;
}

void OpenAlDevice::output_change(VoiceId id, const Voice& voice) {
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end()) return;
    impl_->make_current();
    Impl::apply(it->second, voice.settings);
}

void OpenAlDevice::output_stop(VoiceId id) {
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end()) return;
    impl_->make_current();
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    impl_->sources.erase(it);
}

bool audio_output_present(const std::string& alsoft_drivers, const std::string& pulse_server,
                          const std::string& runtime_dir, const std::filesystem::path& dev_snd,
                          const std::filesystem::path& pulse_config) {
    if (!alsoft_drivers.empty() || !pulse_server.empty()) return true;
    std::error_code ec;
    if (!runtime_dir.empty()) {
        const std::filesystem::path run(runtime_dir);
        if (std::filesystem::exists(run / "pulse" / "native", ec) || std::filesystem::exists(run / "pipewire-0", ec))
            return true;
    } else if (!pulse_config.empty()) {
        for (std::filesystem::directory_iterator it(pulse_config, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().ends_with("-runtime") &&
                std::filesystem::exists(it->path() / "native", ec))
                return true;
    }
    // ALSA's playback devices are named pcmC<card>D<device>p.
    for (std::filesystem::directory_iterator it(dev_snd, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p")) return true;
    }
    return false;
}

std::unique_ptr<AudioDevice> open_audio_device() {
    const auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    std::string why = "no sound server or sound card found";
    std::filesystem::path pulse_config;
    if (!env("XDG_CONFIG_HOME").empty())
        pulse_config = std::filesystem::path(env("XDG_CONFIG_HOME")) / "pulse";
    else if (!env("HOME").empty())
        pulse_config = std::filesystem::path(env("HOME")) / ".config" / "pulse";
    if (!audio_output_present(env("ALSOFT_DRIVERS"), env("PULSE_SERVER"), env("XDG_RUNTIME_DIR"), "/dev/snd",
                              pulse_config)) {
        log_warning("audio: " + why + "; sounds play silently on the null device");
        return std::make_unique<NullAudioDevice>();
    }
    if (std::unique_ptr<OpenAlDevice> device = OpenAlDevice::open(&why)) return device;
    log_warning("audio: " + why + "; sounds play silently on the null device");
    return std::make_unique<NullAudioDevice>();
}

void OpenAlDevice::output_listener(const ListenerPose& pose) {
    impl_->make_current();
    // The same flip of z as the sources' positions.
    alListener3f(AL_POSITION, pose.position.x, pose.position.y, -pose.position.z);
    const ALfloat orientation[6] = {pose.forward.x, pose.forward.y, -pose.forward.z, pose.up.x, pose.up.y, -pose.up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace bv
