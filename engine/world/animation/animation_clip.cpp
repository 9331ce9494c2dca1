/*
 * Reads clips from JSON, samples their keys and blends the samples onto a hierarchy of objects.
 * The parser rejects unordered keys and events, unknown names and lengths that are not above 0,
 * and the sampling and playback code relies on that order and length. For each frame a blender
 * goes through begin(), one add() per clip and then apply(): add() gathers weighted sums per
 * object and property, and apply() divides them by the weight gathered and writes the local
 * transforms.
 */
#include "engine/world/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content.h"
#include "engine/content/description.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace bv {

// For length 2, a looping time of 4.6 gives 0.6. fmod keeps the sign, so backwards play at -0.5 is
// shifted up to 1.5. A looping time of exactly 2 gives 0, the start of the next round.
double AnimationClip::local_time(double time, bool looping) const {
    // Without this a zero length would make fmod return NaN.
    if (length <= 0.0f) return 0.0;
    if (looping) {
        double t = std::fmod(time, static_cast<double>(length));
        return t < 0.0 ? t + length : t;
    }
    return std::clamp(time, 0.0, static_cast<double>(length));
}

Vec3 sample_keys(const std::vector<Vec3Key>& keys, float time) {
    if (keys.empty()) return Vec3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    // Past these two checks the time lies strictly between the first and last key, so the search
    // below finds a key that also has one before it.
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; keys are in time order.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vec3Key& k) { return t < k.time; });
    const Vec3Key& b = *next;
    const Vec3Key& a = *(next - 1);
    float span = b.time - a.time;
    // Between keys at 1 and 3, time 1.5 gives 0.25. Two inner keys at the same time make a step:
    // the search passes both, so from that time on the later one is the starting value.
    float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

namespace {

// Turns a misspelt key into an error instead of a silently ignored setting. The prefix in where
// must already end with its separator.
void require_keys_of(const Json& j, std::initializer_list<const char*> allowed, const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
        if (!known) throw ContentError(where + "unknown key \"" + it.key() + "\"");
    }
}

// An empty array is accepted and gives no keys, which the blender treats like a property the track
// does not mention.
std::vector<Vec3Key> parse_keys(const Json& j, const std::string& where) {
    if (!j.is_array()) throw ContentError(where + ": expected an array of keys, got " + json_type_name(j));
    std::vector<Vec3Key> keys;
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        const Json& k = j[i];
        if (!k.is_object() || !k.contains("t") || !k.contains("v"))
            throw ContentError(at + ": expected a key {\"t\": seconds, \"v\": [x, y, z]}");
        require_keys_of(k, {"t", "v"}, at + ": ");
        if (!k["t"].is_number()) throw ContentError(at + ".t: expected a number, got " + json_type_name(k["t"]));
        Vec3Key key;
        key.time = static_cast<float>(detail::read_number(k["t"], true));
        if (!std::isfinite(key.time) || key.time < 0.0f) throw ContentError(at + ".t: must be 0 or more");
        // Rethrown with the key's place in front, so the message points at the bad entry.
        try {
            detail::read_floats<3>(k["v"], &key.value.x, "a 3-vector");
        } catch (const ContentError& e) {
            throw ContentError(at + ".v: " + e.what());
        }
        // Equal times are allowed, for steps. The binary search in sample_keys() needs this order.
        if (!keys.empty() && key.time < keys.back().time) throw ContentError(at + ": keys must be in time order");
        keys.push_back(key);
    }
    return keys;
}

}  // namespace

std::shared_ptr<const AnimationClip> parse_animation_clip(const Json& j, std::string name) {
    // Built before name is moved from below; every error message of this function starts with it.
    const std::string where = "anim '" + name + "': ";
    if (!j.is_object()) throw ContentError(where + "expected an object, got " + json_type_name(j));
    require_keys_of(j, {"name", "length", "wrap", "tracks", "events"}, where);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    if (j.contains("name")) {
        const Json& n = j["name"];
        if (!n.is_string() || n.get<std::string>().empty())
            throw ContentError(where + "name: expected a non-empty string, got " + json_excerpt(n));
        clip->name = n.get<std::string>();
    }

    if (j.contains("wrap")) {
        const Json& w = j["wrap"];
        // A value that is not a string becomes an empty mode and ends in the same error as an
        // unknown word.
        std::string mode = w.is_string() ? w.get<std::string>() : std::string();
        if (mode == "once")
            clip->wrap = WrapMode::once;
        else if (mode == "loop")
            clip->wrap = WrapMode::loop;
        else if (mode == "clamp")
            clip->wrap = WrapMode::clamp;
        else
            throw ContentError(where + "wrap: expected \"once\", \"loop\" or \"clamp\", got " + json_excerpt(w));
    }

    float last_key = 0.0f;
    if (j.contains("tracks")) {
        const Json& tracks = j["tracks"];
        if (!tracks.is_array()) throw ContentError(where + "tracks: expected an array, got " + json_type_name(tracks));
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            std::string at = where + "tracks[" + std::to_string(i) + "]";
            const Json& t = tracks[i];
            if (!t.is_object()) throw ContentError(at + ": expected an object, got " + json_type_name(t));
            require_keys_of(t, {"path", "position", "rotation", "scale"}, at + ": ");
            TransformTrack track;
            if (t.contains("path")) {
                if (!t["path"].is_string())
                    throw ContentError(at + ".path: expected a string, got " + json_type_name(t["path"]));
                track.path = t["path"].get<std::string>();
            }
            if (t.contains("position")) track.position = parse_keys(t["position"], at + ".position");
            if (t.contains("rotation")) track.rotation = parse_keys(t["rotation"], at + ".rotation");
            if (t.contains("scale")) track.scale = parse_keys(t["scale"], at + ".scale");
            // The last key of each list is its latest, as parse_keys() has checked the order.
            for (const auto* keys : {&track.position, &track.rotation, &track.scale})
                if (!keys->empty()) last_key = std::max(last_key, keys->back().time);
            clip->tracks.push_back(std::move(track));
        }
    }

    // A given length may be shorter than the keys; local_time() then never reaches the later ones.
    // It may also be longer, and the last values hold until the end.
    if (j.contains("length")) {
        if (!j["length"].is_number())
            throw ContentError(where + "length: expected a number, got " + json_type_name(j["length"]));
        clip->length = static_cast<float>(detail::read_number(j["length"], true));
    } else {
        clip->length = last_key;
    }
    // Played fractions divide by the length.
    if (!std::isfinite(clip->length) || clip->length <= 0.0f)
        throw ContentError(where + "length must be above 0 (give \"length\" or keys after 0)");

    // Read after the length is settled, since event times are checked against it.
    if (j.contains("events")) {
        const Json& events = j["events"];
        if (!events.is_array()) throw ContentError(where + "events: expected an array, got " + json_type_name(events));
        for (std::size_t i = 0; i < events.size(); ++i) {
            const std::string at = where + "events[" + std::to_string(i) + "]";
            const Json& e = events[i];
            if (!e.is_object()) throw ContentError(at + ": expected an object, got " + json_type_name(e));
            require_keys_of(e, {"t", "message"}, at + ": ");
            if (!e.contains("t") || !e["t"].is_number()) throw ContentError(at + ".t: expected a number");
            if (!e.contains("message") || !e["message"].is_string() || e["message"].get<std::string>().empty())
                throw ContentError(at + ".message: expected a message name");
            ClipEvent event{e["t"].get<float>(), MessageId(e["message"].get<std::string>())};
            // The length itself is allowed, for a message at the very end. Event collection adds
            // whole lengths to this time for later rounds, so it must lie within one round.
            if (!std::isfinite(event.time) || event.time < 0.0f || event.time > clip->length)
                throw ContentError(at + ".t: must lie between 0 and the clip's length");
            if (!clip->events.empty() && event.time < clip->events.back().time)
                throw ContentError(at + ": events must be in time order");
            clip->events.push_back(event);
        }
    }
    return clip;
}

std::shared_ptr<const AnimationClip> load_animation_clip(const std::filesystem::path& file, std::string name) {
    const std::string shown = shown_path(file);
    try {
        return parse_animation_clip(read_json_file(file, shown), std::move(name));
    } catch (const ContentError& e) {
        std::string what = e.what();
        // The reader was given the shown path and may have put it in the message already; such an
        // error passes on unchanged, so the path is not repeated.
        if (what.find(shown) != std::string::npos) throw;
        throw ContentError(shown + ": " + what);
    }
}

// One entry per object, found by a linear search, is what lets several clips meet in the same
// sums. The reference holds only until the next new object is added, as the vector may then move.
PoseBlender::Target& PoseBlender::target(GameObject& object) {
    for (Target& t : targets_)
        if (t.object == &object) return t;
    targets_.push_back(Target{&object});
    return targets_.back();
}

void PoseBlender::add(const AnimationClip& clip, double clip_time, float weight) {
    // Also drops NaN. A zero weight must not get further: as the first rotation on an object it
    // would divide 0 by 0.
    if (!(weight > 0.0f)) return;
    auto t = static_cast<float>(clip_time);
    for (const TransformTrack& track : clip.tracks) {
        GameObject* object = track.path.empty() ? root_ : root_->find_child(track.path);
        if (!object) {
            MissingTrack m{clip.name, track.path};
            // The same clip and path is listed once per blend, and the clip's other tracks still
            // play.
            if (std::find(missing_.begin(), missing_.end(), m) == missing_.end()) missing_.push_back(m);
            continue;
        }
        Target& target = this->target(*object);
        // Each property has its own weight, so a clip that only moves an object does not thin out
        // another clip's scale.
        if (!track.position.empty()) {
            // Values 0 and 4 at weights 0.25 and 0.75 sum to 3 over a weight of 1, giving 3. A
            // lone clip with value 4 at weight 0.25 sums to 1, and apply() divides by 0.25 to get
            // 4 back.
            target.position += sample_keys(track.position, t) * weight;
            target.position_weight += weight;
        }
        if (!track.scale.empty()) {
            target.scale += sample_keys(track.scale, t) * weight;
            target.scale_weight += weight;
        }
        if (!track.rotation.empty()) {
            Quat q = euler(sample_keys(track.rotation, t));
            // Added before the share is taken, so the share includes this clip. Three clips of
            // weight 1 are folded in at 1, 1/2 and 1/3. For the first one the total equals its own
            // weight, and its rotation is taken as it is.
            target.rotation_weight += weight;
            // Folding each rotation in by its share of the weight so far averages them evenly.
            target.rotation =
                target.rotation_weight == weight ? q : slerp(target.rotation, q, weight / target.rotation_weight);
        }
    }
}

// A property with no weight is not written and keeps its present value. The rotation needs no
// division, as add() already keeps it as a running average.
void PoseBlender::apply() {
    for (const Target& t : targets_) {
        Transform& tr = t.object->transform();
        if (t.position_weight > 0.0f) tr.set_local_position(t.position / t.position_weight);
        if (t.rotation_weight > 0.0f) tr.set_local_rotation(t.rotation);
        if (t.scale_weight > 0.0f) tr.set_local_scale(t.scale / t.scale_weight);
    }
}

}  // namespace bv
