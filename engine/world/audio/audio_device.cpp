/*
 * Keeps the playing state of voices by arithmetic on the caller's clock and passes each real
 * change to the output hooks. A voice stores the clip seconds played up to its last change, and
 * the time since then is added on demand at the current pitch. Voices that run out stay in the map
 * until stop or collect removes them.
 */
#include "engine/world/audio/audio_device.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bv {

std::unique_ptr<AudioDevice> AudioDevice::make_default() { return std::make_unique<NullAudioDevice>(); }

namespace {

VoiceSettings sanitized(VoiceSettings s) {
    // NaN would stall or end a voice unpredictably: a NaN gain is silence, a NaN pitch normal speed.
    s.gain = std::isfinite(s.gain) ? std::clamp(s.gain, 0.0f, 1.0f) : 0.0f;
    s.pitch = std::isfinite(s.pitch) ? std::max(s.pitch, 0.0f) : 1.0f;
    return s;
}

}  // namespace

double AudioDevice::played(const Voice& voice, double now) {
    // With position 2, clock 10 and pitch 0.5, asking at 13 gives 2 + 3 * 0.5 = 3.5 clip seconds.
    return voice.position + std::max(0.0, now - voice.clock) * voice.settings.pitch;
}

VoiceId AudioDevice::start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, double now) {
    if (!clip) return 0;
    VoiceId id = next_id_++;
    Voice& v = voices_[id];
    v.clip = std::move(clip);
    v.settings = sanitized(settings);
    v.clock = now;
    output_start(id, v);
    return id;
}

void AudioDevice::change(VoiceId voice, const VoiceSettings& settings, double now) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // Must come before the new settings are stored, since the time up to now ran at the old pitch.
    v.position = played(v, now);
    // A looping voice turned into a one-time one finishes the loop it is in, not at once.
    double length = v.clip->length();
    // In a 2 second clip, 7 seconds played folds to 1, leaving 1 second to finish.
    if (v.settings.loop && length > 0.0) v.position = std::fmod(v.position, length);
    v.clock = now;
    v.settings = sanitized(settings);
    output_change(voice, v);
}

void AudioDevice::stop(VoiceId voice) {
    if (voices_.erase(voice) > 0) output_stop(voice);
}

void AudioDevice::stop_all() {
    std::vector<VoiceId> ids;
    // The ids are copied first because stop erases from the map being walked.
    for (const auto& [id, v] : voices_) ids.push_back(id);
    for (VoiceId id : ids) stop(id);
}

bool AudioDevice::is_playing(VoiceId voice, double now) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    return v.settings.loop || played(v, now) < v.clip->length();
}

void AudioDevice::collect(double now) {
    std::vector<VoiceId> done;
    for (const auto& [id, v] : voices_)
        if (!is_playing(id, now)) done.push_back(id);
    for (VoiceId id : done) stop(id);
}

void AudioDevice::set_listener(const ListenerPose& pose) {
    if (pose == listener_) return;
    listener_ = pose;
    output_listener(pose);
}

}  // namespace bv
