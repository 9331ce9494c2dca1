/*
 * Plays the base class's voices through OpenAL Soft, loaded at run time, and chooses between this
 * device and the null one. A voice that OpenAL accepts gets a source of its own, while voices of
 * the same clip share one buffer of samples. The output hooks look the source up by voice id and
 * do nothing for a voice that has none, so a refused sound stays silent without changing the
 * playing state. Calls that act on a context make this device's context current first. The library
 * table must be bound before anything else here is used.
 */
#include "engine/world/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace bv {
namespace {

// OpenAL Soft is opened when the first output device is made, so that runs without sound never
// map it; without it the game plays silently, as without a sound card.
// clang-format off
#define BV_OPENAL_FUNCTIONS(X)                                                                  \
    X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alGenBuffers) X(alGenSources)       \
    X(alGetError) X(alGetSourcei) X(alListener3f) X(alListenerfv) X(alSource3f) X(alSourcePlay) \
    X(alSourceStop) X(alSourcef) X(alSourcei) X(alcCloseDevice) X(alcCreateContext)             \
    X(alcDestroyContext) X(alcGetCurrentContext) X(alcGetProcAddress) X(alcGetString)           \
    X(alcIsExtensionPresent) X(alcMakeContextCurrent) X(alcOpenDevice)
// clang-format on

struct OpenAlFunctions {
    BV_OPENAL_FUNCTIONS(BV_LIBRARY_FUNCTION_MEMBER)
};

// The function list expands as a continuation of this expression, and the same list declares the
// table's members, so a new OpenAL function needs adding in one place only.
bool bind_openal(const SharedLibrary& library, OpenAlFunctions& table, std::string* error) {
    return true BV_OPENAL_FUNCTIONS(BV_BIND_LIBRARY_FUNCTION);
}

LibraryTable<OpenAlFunctions>& openal_table() {
    // Never destroyed: a device closed by another static's destructor still reaches it.
    static auto* table = new LibraryTable<OpenAlFunctions>("libopenal.so.1", bind_openal);
    return *table;
}

// Only once a device is open.
const OpenAlFunctions& al() { return openal_table().require(); }

}  // namespace

// Owns the OpenAL handles: the device, its context, a source for each audible voice and the cached
// buffers. The destructor releases them together, in the order OpenAL demands.
struct OpenAlDevice::Impl {
    struct Buffer {
        // Weak, so that the cache does not keep a clip's samples in memory; its expiry marks the
        // buffer as ready to delete.
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    // Set for a loopback device only; render() checks the loopback flag before calling it.
    LPALCRENDERSAMPLESSOFT render = nullptr;
    // Holds only voices that got a source. A voice missing here is one that plays silently.
    std::map<VoiceId, ALuint> sources;
    std::map<const AudioClip*, Buffer> buffers;
    bool silence_reported = false;

    // OpenAL's current context is process-wide and tests open several devices in turn.
    void make_current() const {
        if (al().alcGetCurrentContext() != context) al().alcMakeContextCurrent(context);
    }

    void drop_unused_buffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            // A playing voice holds its clip in the base class, so an expired clip has no voice
            // left that could be using the buffer.
            if (it->second.clip.expired()) {
                al().alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // 0 when OpenAL refuses the data.
    ALuint buffer_for(const std::shared_ptr<const AudioClip>& clip) {
        // Must run before the lookup: the map is keyed by address, and a new clip allocated where
        // a freed one stood would otherwise be given the old clip's sound.
        drop_unused_buffers();
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.id;
        // OpenAL keeps an error until it is read, so an older one is cleared here; otherwise the
        // check below would blame it on alGenBuffers.
        al().alGetError();
        ALuint id = 0;
        al().alGenBuffers(1, &id);
        if (al().alGetError() != AL_NO_ERROR) return 0;
        // This is where a clip's file is decoded if nothing has used its samples yet, so the first
        // start of a sound can take longer than later ones.
        const std::vector<std::int16_t>& s = clip->samples();
        // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400
        // bytes. OpenAL copies the data during the call.
        al().alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                          static_cast<ALsizei>(s.size() * sizeof(std::int16_t)), clip->sample_rate());
        if (al().alGetError() != AL_NO_ERROR) {
            al().alDeleteBuffers(1, &id);
            return 0;
        }
        buffers[clip.get()] = Buffer{clip, id};
        return id;
    }

    // Writes both the placement and the rolloff in either case, so that a source switched between
    // spatial and not keeps nothing from its earlier mode.
    static void apply(ALuint source, const VoiceSettings& s) {
        al().alSourcef(source, AL_GAIN, s.gain);
        al().alSourcef(source, AL_PITCH, s.pitch);
        al().alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
        if (s.spatial) {
            // OpenAL's axes are right-handed with the listener looking down -z; ours look down +z.
            al().alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            al().alSource3f(source, AL_POSITION, s.position.x, s.position.y, -s.position.z);
            al().alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            // A relative source at the origin sits at the listener wherever that moves, and a
            // rolloff of 0 takes distance out of its level.
            al().alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            al().alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            al().alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }

    ~Impl() {
        // Without a context there are no sources or buffers, and the functions that open a device
        // close it themselves when they fail before this point.
        if (!context) return;
        make_current();
        // Sources go before buffers, because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (auto& [voice, source] : sources) {
            al().alSourceStop(source);
            al().alDeleteSources(1, &source);
        }
        for (auto& [clip, buffer] : buffers) al().alDeleteBuffers(1, &buffer.id);
        // A context should not be current when it is destroyed, and a device closes only once its
        // contexts are gone.
        al().alcMakeContextCurrent(nullptr);
        al().alcDestroyContext(context);
        al().alcCloseDevice(device);
    }
};

namespace {

// Voices playing at once that the context makes room for; one more is played silently, with a
// warning (see output_start).
constexpr ALCint kMonoVoices = 64;
constexpr ALCint kStereoVoices = 8;

// The name OpenAL Soft gives the output of its null backend, which mixes for no one.
constexpr std::string_view kSilentOutput = "No Output";
// Also serves as a signal: open_audio_device compares the error with this text to choose its log
// level, so both places must use the same constant.
constexpr const char* kSilentOutputRefused = "OpenAL Soft has only its silent output";

std::string device_label(ALCdevice* device) {
    const ALCchar* spec = al().alcGetString(device, ALC_DEVICE_SPECIFIER);
    return std::string("OpenAL Soft (") + (spec ? spec : "unnamed") + ")";
}

}  // namespace

// The label is read through impl_, as the parameter has been moved from by then. Members are
// initialised in declaration order, so impl_ has to be declared before name_.
OpenAlDevice::OpenAlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), name_(device_label(impl_->device)) {}

// Defined here because destroying the unique_ptr needs the complete Impl type.
OpenAlDevice::~OpenAlDevice() = default;

// Opens the system's default output. On failure it returns null, with the reason in `error` if
// that was given; with refuse_silent_output, a device that turns out to be the null backend counts
// as a failure as well.
std::unique_ptr<OpenAlDevice> OpenAlDevice::open(std::string* error, bool refuse_silent_output) {
    // Binds the library first, since each al() call below requires the table.
    if (!openal_table().get(error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->device = al().alcOpenDevice(nullptr);
    if (!impl->device) {
        if (error) *error = "no audio output device opens";
        return nullptr;
    }
    // Without this extension the full name cannot be asked for, and the device is then accepted as
    // it is.
    if (refuse_silent_output && al().alcIsExtensionPresent(impl->device, "ALC_ENUMERATE_ALL_EXT")) {
        // The default device answers to "OpenAL Soft" whichever backend holds it; its full
        // name says which output it is.
        const ALCchar* full = al().alcGetString(impl->device, ALC_ALL_DEVICES_SPECIFIER);
        if (full && std::string_view(full) == kSilentOutput) {
            if (error) *error = kSilentOutputRefused;
            al().alcCloseDevice(impl->device);
            impl->device = nullptr;
            return nullptr;
        }
    }
    // The smallest context the game's sounds need: a few dozen voices at once and no effect
    // sends (the default asks for 256 voices with two sends each, megabytes of mixing state).
    const ALCint attrs[] = {
        ALC_MONO_SOURCES, kMonoVoices, ALC_STEREO_SOURCES, kStereoVoices, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    impl->context = al().alcCreateContext(impl->device, attrs);
    // The attributes only save memory, so a device that refuses them is tried again with its own
    // defaults.
    if (!impl->context) impl->context = al().alcCreateContext(impl->device, nullptr);
    if (!impl->context) {
        if (error) *error = "the audio output device refused a context";
        al().alcCloseDevice(impl->device);
        impl->device = nullptr;
        return nullptr;
    }
    impl->make_current();
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

// Opens a device that sends nothing to a sound card and mixes only when render() asks for frames,
// which lets the output be measured.
std::unique_ptr<OpenAlDevice> OpenAlDevice::open_loopback(int sample_rate, std::string* error) {
    // Returns a null pointer that converts to the function's result, so each failure can be
    // reported and returned in one statement.
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return nullptr;
    };
    if (!openal_table().get(error)) return nullptr;
    // Extension and functions are looked up on the null device, because they are needed before a
    // loopback device can exist.
    if (!al().alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("OpenAL has no loopback device");
    auto open_device =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(al().alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        al().alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(al().alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open_device || !supported || !render) return fail("OpenAL has no loopback device");

    auto impl = std::make_unique<Impl>();
    impl->device = open_device(nullptr);
    if (!impl->device) return fail("the OpenAL loopback device does not open");
    // Asked before the context is made, since render() sizes its buffer for exactly this format.
    if (!supported(impl->device, sample_rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        al().alcCloseDevice(impl->device);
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
    // Unlike open(), this has no second try with default attributes: another format would not
    // match the stereo floats that render() reads.
    impl->context = al().alcCreateContext(impl->device, attrs);
    if (!impl->context) {
        al().alcCloseDevice(impl->device);
        impl->device = nullptr;
        return fail("the OpenAL loopback device refused a context");
    }
    impl->loopback = true;
    impl->render = render;
    impl->make_current();
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(impl)));
}

bool OpenAlDevice::is_loopback() const { return impl_->loopback; }

// Mixes the next `frames` frames and returns them as interleaved left and right floats, so 480
// frames give 960 values. Each call moves the sources on by that much, independently of the clock
// that is_playing goes by. Empty for an ordinary device or a count that is not positive.
std::vector<float> OpenAlDevice::render(int frames) {
    if (!impl_->loopback || frames <= 0) return {};
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    impl_->render(impl_->device, out.data(), frames);
    return out;
}

// Asks OpenAL itself, so the number can differ from voice_count(): silent voices have no source,
// and one that ran out no longer reports as playing even before it is collected.
int OpenAlDevice::playing_outputs() const {
    impl_->make_current();
    int n = 0;
    for (const auto& [voice, source] : impl_->sources) {
        ALint state = 0;
        al().alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) ++n;
    }
    return n;
}

void OpenAlDevice::output_start(VoiceId id, const Voice& voice) {
    impl_->make_current();
    ALuint buffer = impl_->buffer_for(voice.clip);
    ALuint source = 0;
    if (buffer != 0) {
        // Clears any older error, so that the check after alGenSources sees that call's result
        // alone.
        al().alGetError();
        al().alGenSources(1, &source);
        if (al().alGetError() != AL_NO_ERROR) source = 0;
    }
    if (source == 0) {
        // The voice still counts as playing; only its sound is lost.
        if (!impl_->silence_reported) {
            // Set once for the device's lifetime, so later clips that get no sound add no further
            // warnings.
            impl_->silence_reported = true;
            log_warning("audio: OpenAL could not take clip '" + voice.clip->name() + "'; it plays silently");
        }
        return;
    }
    // The buffer and settings go in before the source is played, so its first mixed samples
    // already have the right gain and place.
    al().alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Impl::apply(source, voice.settings);
    al().alSourcePlay(source);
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
    al().alSourceStop(it->second);
    // Deleting the source also detaches its buffer, which stays cached for the next voice of the
    // same clip.
    al().alDeleteSources(1, &it->second);
    impl_->sources.erase(it);
}

// Looks for signs of a sound output without loading OpenAL: explicit settings first, then a sound
// server's socket, then a sound card's playback device. Takes its paths as arguments, so the
// answer depends only on them and the file system.
bool audio_output_present(const std::string& alsoft_drivers, const std::string& pulse_server,
                          const std::string& runtime_dir, const std::filesystem::path& dev_snd,
                          const std::filesystem::path& pulse_config) {
    if (!alsoft_drivers.empty() || !pulse_server.empty()) return true;
    // With an error code the file system calls do not throw; a directory that is missing or cannot
    // be read simply yields no entries.
    std::error_code ec;
    // The PulseAudio configuration directory is searched only when there is no runtime directory.
    // Finding no socket either way still leads on to the sound card check.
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
        // "pcmC0D0p" matches, while the capture device "pcmC0D0c" and "controlC0" do not.
        if (name.starts_with("pcmC") && name.ends_with("p")) return true;
    }
    return false;
}

// Never returns null: whatever fails, the caller gets the null device and the reason is logged.
std::unique_ptr<AudioDevice> open_audio_device() {
    // Treats an unset variable like an empty one, so the checks below need only test for empty.
    const auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    // Used as it stands when the probe finds nothing; otherwise open() replaces it with its own
    // reason when it fails.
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
    if (std::unique_ptr<OpenAlDevice> device = OpenAlDevice::open(&why, true)) return device;
    // The silent output is what ALSOFT_DRIVERS=null asks for: worth a note, not a warning.
    log_line(why == kSilentOutputRefused ? LogLevel::info : LogLevel::warning,
             "audio: " + why + "; sounds play silently on the null device");
    return std::make_unique<NullAudioDevice>();
}

void OpenAlDevice::output_listener(const ListenerPose& pose) {
    impl_->make_current();
    // The same flip of z as the sources' positions.
    al().alListener3f(AL_POSITION, pose.position.x, pose.position.y, -pose.position.z);
    // Forward comes first, then up. The default pose becomes 0, 0, -1, 0, 1, 0, which is OpenAL's
    // own starting orientation, so it is correct even though set_listener skips a pose equal to
    // the default.
    const ALfloat orientation[6] = {pose.forward.x, pose.forward.y, -pose.forward.z, pose.up.x, pose.up.y, -pose.up.z};
    al().alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace bv
