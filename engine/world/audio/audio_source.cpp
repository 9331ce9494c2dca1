/*
 * Turns the component's fields into device voices and keeps the two in step. One main voice
 * belongs to play(), and a list holds the one-shots, each with its own volume scale. The setters,
 * play(), play_one_shot() and update() all go through refresh, which compares the fields with the
 * values last applied, pushes differences to the voices and drops finished ones. The device
 * decides when a voice has ended, from the same unscaled time that is passed at its start.
 */
#include "engine/world/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace bv {

BV_DEFINE_COMPONENT(AudioSource)

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip);
    d.field("volume", &AudioSource::volume);
    d.field("pitch", &AudioSource::pitch);
    d.field("loop", &AudioSource::loop);
    d.field("mute", &AudioSource::mute);
    d.field("play_on_awake", &AudioSource::play_on_awake);
    d.message<&AudioSource::play>("play");
    d.message<&AudioSource::stop>("stop");
}

AudioDevice& AudioSource::device() const { return engine().services().get<AudioDevice>(); }

double AudioSource::now() const { return engine().unscaled_time(); }

VoiceSettings AudioSource::settings_for(float scale) const {
    VoiceSettings s;
    // Volume is clamped before scaling, so volume 4 with scale 0.5 gives 0.5 and not 1. The outer
    // clamp catches scales above 1: 0.5 with scale 3 ends at 1.
    s.gain = mute ? 0.0f : std::clamp(std::clamp(volume, 0.0f, 1.0f) * std::max(scale, 0.0f), 0.0f, 1.0f);
    s.pitch = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0f;  // no playing backwards
    s.spatial = spatial_;
    if (spatial_) s.position = game_object().transform().position();
    return s;
}

// Starts a voice and traces it with the settings after clamping and muting. The clip must be set:
// callers check it, as the trace falls back to the clip's own name when the asset carries none.
VoiceId AudioSource::start_voice(const Asset<AudioClip>& sound, float scale, bool looping) {
    VoiceSettings s = settings_for(scale);
    s.loop = looping;
    VoiceId id = device().start(sound.ptr, s, now());
    if (engine().trace().enabled())
        engine().trace().emit("sound", {{"source", game_object().path()},
                                        {"clip", sound.name.empty() ? sound->name() : sound.name},
                                        {"volume", s.gain},
                                        {"pitch", s.pitch}});
    return id;
}

void AudioSource::play() {
    if (!clip) {
        log_warning("AudioSource at " + game_object().path() + ": play() without a clip");
        return;
    }
    if (!is_active_and_enabled()) {
        log_warning("AudioSource at " + game_object().path() + " cannot play while it or its object is off");
        return;
    }
    // Brings the applied values up to date and drops a voice whose clip was swapped, before the
    // old main voice is replaced.
    refresh();
    if (main_.voice) device().stop(main_.voice);
    main_ = Sounding{start_voice(clip, 1.0f, loop), 1.0f};
    // Remembers which clip the voice was started with, so that a later write to the clip field can
    // be noticed.
    main_clip_ = clip.ptr;
}

void AudioSource::play_one_shot(const Asset<AudioClip>& sound, float volume_scale) {
    if (!sound) {
        log_warning("AudioSource at " + game_object().path() + ": play_one_shot() without a clip");
        return;
    }
    if (!is_active_and_enabled()) {
        log_warning("AudioSource at " + game_object().path() + " cannot play while it or its object is off");
        return;
    }
    refresh();
    // The scale is kept beside the voice because refresh needs it to work out the gain again when
    // the volume changes.
    one_shots_.push_back(Sounding{start_voice(sound, volume_scale, false), volume_scale});
}

void AudioSource::stop() {
    AudioDevice& d = device();
    if (main_.voice) d.stop(main_.voice);
    // Voices that have already run out are included: they hold output resources until they are
    // stopped.
    for (const Sounding& s : one_shots_) d.stop(s.voice);
    main_ = {};
    main_clip_.reset();
    one_shots_.clear();
}

bool AudioSource::main_playing() const {
    // A clip swapped by a plain field write ends what the old clip was playing.
    return main_.voice && main_clip_ == clip.ptr && device().is_playing(main_.voice, now());
}

bool AudioSource::is_playing() const {
    if (main_playing()) return true;
    const AudioDevice& d = device();
    double t = now();
    return std::any_of(one_shots_.begin(), one_shots_.end(),
                       [&](const Sounding& s) { return d.is_playing(s.voice, t); });
}

void AudioSource::set_clip(Asset<AudioClip> sound) {
    clip = std::move(sound);
    refresh();
}

void AudioSource::set_volume(float value) {
    volume = value;
    refresh();
}

void AudioSource::set_pitch(float value) {
    pitch = value;
    refresh();
}

void AudioSource::set_loop(bool value) {
    loop = value;
    refresh();
}

void AudioSource::set_mute(bool value) {
    mute = value;
    refresh();
}

// Works in a fixed order: end a voice whose clip was swapped, push changed settings, then release
// what has finished under those settings.
void AudioSource::refresh() {
    AudioDevice& d = device();
    double t = now();
    if (main_.voice && main_clip_ != clip.ptr) {
        d.stop(main_.voice);
        main_ = {};
        main_clip_.reset();
    }

    // A source that is not spatial compares a constant zero, so moving its object does not count
    // as a change.
    Vec3 position = spatial_ ? game_object().transform().position() : Vec3(0.0f);
    bool changed = volume != applied_volume_ || pitch != applied_pitch_ || mute != applied_mute_ ||
                   loop != applied_loop_ || position != applied_position_;
    if (changed) {
        if (main_.voice) {
            VoiceSettings s = settings_for(main_.scale);
            // settings_for leaves loop off, which is right for the one-shots below; the main voice
            // has to add it back or any change would end its looping.
            s.loop = loop;
            d.change(main_.voice, s, t);
        }
        for (const Sounding& o : one_shots_) d.change(o.voice, settings_for(o.scale), t);
        applied_volume_ = volume;
        applied_pitch_ = pitch;
        applied_mute_ = mute;
        applied_loop_ = loop;
        applied_position_ = position;
    }

    if (main_.voice && !d.is_playing(main_.voice, t)) {
        d.stop(main_.voice);
        main_ = {};
        main_clip_.reset();
    }
    std::erase_if(one_shots_, [&](const Sounding& o) {
        if (d.is_playing(o.voice, t)) return false;
        d.stop(o.voice);
        return true;
    });
}

void AudioSource::on_enable() {
    if (play_on_awake && clip) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::update() {
    refresh();
    // Stopping the source or clearing its clip also leaves it without voices, and so ends the
    // temporary object too. At pitch 0 the voice never runs out and the object stays.
    if (destroy_when_done_ && !main_.voice && one_shots_.empty()) engine().destroy(game_object());
}

AudioSource* play_clip_at_point(Engine& engine, const Asset<AudioClip>& sound, const Vec3& position, float volume) {
    if (!sound) {
        log_warning("play_clip_at_point: no clip to play");
        return nullptr;
    }
    GameObject& object = engine.create_object("One shot audio");
    object.transform().set_position(position);
    AudioSource& source = object.add_component<AudioSource>();
    // Keeps on_enable from starting the clip by itself; the play() below is the one that starts
    // it.
    source.play_on_awake = false;
    // Has to be set before play(), which reads the object's position into the voice only for a
    // spatial source.
    source.spatial_ = true;
    source.destroy_when_done_ = true;
    source.clip = sound;
    source.volume = volume;
    source.play();
    return &source;
}

}  // namespace bv
