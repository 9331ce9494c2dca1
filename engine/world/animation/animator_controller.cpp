/*
 * Builds an AnimatorController from JSON and registers the loaders that let the content service
 * find clips and controllers by name. Parsing runs through parameters, states, default state and
 * transitions in that order, because the later parts name the earlier ones and are checked or
 * turned into indices as they are read. The first bad value throws a ContentError that gives its
 * place, so a caller gets a complete controller or none. The file loader wraps the parser and adds
 * the file's path to its messages, and a controller's clips are fetched through the same content
 * service.
 */
#include "engine/world/animation/animator_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content.h"
#include "engine/content/description.h"

namespace bv {

// Scans in order and returns the first match. The parser also calls this while the list is still
// growing, to catch repeated names, so a parsed controller has at most one match.
int AnimatorController::state_index(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

namespace {

constexpr const char* kAnyName = "any";

// Refuses a misspelt key, which would otherwise be ignored and leave a default in force. The key
// text is appended straight to `where`, so `where` must already end in its separator; string_at
// and number_at add their own and take the bare place.
void require_keys_of(const Json& j, std::initializer_list<const char*> allowed, const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
        if (!known) throw ContentError(where + "unknown key \"" + it.key() + "\"");
    }
}

std::string string_at(const Json& j, const char* key, const std::string& where) {
    if (!j.contains(key)) throw ContentError(where + ": \"" + key + "\" is missing");
    if (!j[key].is_string())
        throw ContentError(where + "." + key + ": expected a string, got " + json_type_name(j[key]));
    return j[key].get<std::string>();
}

// The key must be present: both callers test for it first, since speed and exit time are optional.
float number_at(const Json& j, const char* key, const std::string& where) {
    if (!j[key].is_number())
        throw ContentError(where + "." + key + ": expected a number, got " + json_type_name(j[key]));
    float v = 0.0f;
    try {
        v = static_cast<float>(detail::read_number(j[key], true));
    } catch (const ContentError& e) {
        // The inner error knows only the value, so it is thrown again with the place in front.
        throw ContentError(where + "." + key + ": " + e.what());
    }
    return v;
}

}  // namespace

std::shared_ptr<const AnimatorController> parse_animator_controller(const Json& j, std::string name,
                                                                    const ClipLookup& find_clip) {
    // Built before `name` is moved into the controller below; later messages still need it.
    const std::string where = "animator '" + name + "': ";
    if (!j.is_object()) throw ContentError(where + "expected an object, got " + json_type_name(j));
    require_keys_of(j, {"parameters", "default_state", "states", "transitions"}, where);
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);

    if (j.contains("parameters")) {
        const Json& p = j["parameters"];
        if (!p.is_object())
            throw ContentError(where + "parameters: expected an object of bools, got " + json_type_name(p));
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it.value().is_boolean())
                throw ContentError(where + "parameters." + it.key() + ": expected a bool, got " +
                                   json_type_name(it.value()));
            c->parameters.emplace_back(it.key(), it.value().get<bool>());
        }
    }

    // Refusing an empty list also keeps the initial default_state of 0 a valid index when
    // "default_state" is left out.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        throw ContentError(where + "states: expected a list of at least one state");
    const Json& states = j["states"];
    for (std::size_t i = 0; i < states.size(); ++i) {
        std::string at = where + "states[" + std::to_string(i) + "]";
        const Json& s = states[i];
        if (!s.is_object()) throw ContentError(at + ": expected an object, got " + json_type_name(s));
        require_keys_of(s, {"name", "clip", "speed", "loop"}, at + ": ");
        AnimatorStateInfo state;
        state.name = string_at(s, "name", at);
        // A state called "any" could not be told apart from the wildcard in a transition's "from".
        if (state.name.empty() || state.name == kAnyName)
            throw ContentError(at + ".name: \"" + state.name + "\" cannot name a state");
        // The new state is not in the list yet, so this finds only earlier ones. With "Idle" at
        // entries 0 and 1, the error names states[1].
        if (c->state_index(state.name) >= 0) throw ContentError(at + ".name: a second state \"" + state.name + "\"");
        // A null clip means the same as no clip: the state is kept and its length counts as one
        // second.
        if (s.contains("clip") && !s["clip"].is_null()) {
            std::string ref = string_at(s, "clip", at);
            const std::string prefix = std::string("@") + AnimationClip::kAssetKind + ":";
            // rfind with position 0 can match only at the start, so this is a starts-with test.
            // "@anim:door_open" passes and leaves "door_open" as the clip name.
            if (ref.rfind(prefix, 0) != 0)
                throw ContentError(at + ".clip: expected a reference \"" + prefix + "NAME\", got \"" + ref + "\"");
            state.clip.name = ref.substr(prefix.size());
            try {
                // The lookup may fail by throwing or by returning null; both end as an error that
                // names this state's clip.
                state.clip.ptr = find_clip(state.clip.name);
            } catch (const ContentError& e) {
                throw ContentError(at + ".clip: " + e.what());
            }
            if (!state.clip.ptr) throw ContentError(at + ".clip: no clip \"" + state.clip.name + "\"");
        }
        if (s.contains("speed")) state.speed = number_at(s, "speed", at);
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean())
                throw ContentError(at + ".loop: expected a bool, got " + json_type_name(s["loop"]));
            state.loop = s["loop"].get<bool>();
        }
        c->states.push_back(std::move(state));
    }

    if (j.contains("default_state")) {
        const Json& dj = j["default_state"];
        if (!dj.is_string()) throw ContentError(where + "default_state: expected a string, got " + json_type_name(dj));
        std::string d = dj.get<std::string>();
        // Needs the full state list, so it comes after the loop above and may name any state in
        // it.
        c->default_state = c->state_index(d);
        if (c->default_state < 0) throw ContentError(where + "default_state: no state \"" + d + "\"");
    }

    if (j.contains("transitions")) {
        const Json& ts = j["transitions"];
        if (!ts.is_array()) throw ContentError(where + "transitions: expected an array, got " + json_type_name(ts));
        for (std::size_t i = 0; i < ts.size(); ++i) {
            std::string at = where + "transitions[" + std::to_string(i) + "]";
            const Json& t = ts[i];
            if (!t.is_object()) throw ContentError(at + ": expected an object, got " + json_type_name(t));
            require_keys_of(t, {"from", "to", "when", "exit_time"}, at + ": ");
            AnimatorTransition tr;
            std::string from = string_at(t, "from", at);
            // For "any", `from` keeps its initial -1, the same value as kAnyState. That is why a
            // failed lookup, also -1, has to throw here: it would otherwise turn into a transition
            // from every state.
            if (from != kAnyName) {
                tr.from = c->state_index(from);
                if (tr.from < 0) throw ContentError(at + ".from: no state \"" + from + "\" (nor \"any\")");
            }
            std::string to = string_at(t, "to", at);
            // "any" is refused as a target without a test of its own, because no state can bear
            // that name.
            tr.to = c->state_index(to);
            if (tr.to < 0) throw ContentError(at + ".to: no state \"" + to + "\"");
            // An empty object adds no conditions, so it counts as no "when" at all in the check at
            // the end of the loop.
            if (t.contains("when")) {
                const Json& w = t["when"];
                if (!w.is_object())
                    throw ContentError(at + ".when: expected an object of parameter values, got " + json_type_name(w));
                for (auto it = w.begin(); it != w.end(); ++it) {
                    // Conditions refer to parameters by name, so a misspelt one is caught here at
                    // load and not left to play time.
                    bool declared = std::any_of(c->parameters.begin(), c->parameters.end(),
                                                [&](const auto& p) { return p.first == it.key(); });
                    if (!declared) throw ContentError(at + ".when: no parameter \"" + it.key() + "\"");
                    if (!it.value().is_boolean())
                        throw ContentError(at + ".when." + it.key() + ": expected a bool, got " +
                                           json_type_name(it.value()));
                    tr.conditions.push_back(AnimatorCondition{it.key(), it.value().get<bool>()});
                }
            }
            if (t.contains("exit_time")) {
                // 0 is allowed and still counts as an exit time: the check below asks whether the
                // optional is set, not whether it is above 0.
                float e = number_at(t, "exit_time", at);
                if (e < 0.0f) throw ContentError(at + ".exit_time: must be 0 or more");
                tr.exit_time = e;
            }
            // It would be taken again every frame.
            if (tr.conditions.empty() && !tr.exit_time)
                throw ContentError(at + ": a transition needs conditions (\"when\") or an exit time");
            // File order is kept because it decides priority: the animator takes the first
            // transition that holds.
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

std::shared_ptr<const AnimatorController> load_animator_controller(const std::filesystem::path& file, std::string name,
                                                                   const ClipLookup& find_clip) {
    const std::string shown = shown_path(file);
    try {
        return parse_animator_controller(read_json_file(file, shown), std::move(name), find_clip);
    } catch (const ContentError& e) {
        std::string what = e.what();
        // An error that already names this file passes unchanged, so the path is not printed
        // twice. Others, such as the parser's "animator 'door': ..." messages, get the path in
        // front.
        if (what.find(shown) != std::string::npos) throw;
        throw ContentError(shown + ": " + what);
    }
}

namespace {

// Turns the empty path of a failed search into an error that gives the relative path looked for.
std::filesystem::path require(Content& content, const std::string& relative) {
    std::filesystem::path file = content.find_file(relative);
    if (file.empty()) throw ContentError(relative + ": no such file under the content roots");
    return file;
}

}  // namespace

void register_animation_assets(Content& content) {
    content.register_asset_kind(
        AnimationClip::kAssetKind, [](Content& c, std::string_view name) -> std::shared_ptr<const void> {
            return load_animation_clip(require(c, "anims/" + std::string(name) + ".json"), std::string(name));
        });
    content.register_asset_kind(
        AnimatorController::kAssetKind, [](Content& c, std::string_view name) -> std::shared_ptr<const void> {
            // Holds `c` by reference, which is enough because the parser calls the lookup only
            // while it runs; the finished controller keeps clip pointers, not the lookup.
            ClipLookup clips = [&c](const std::string& clip) {
                // The registry deals in pointers to const void, so the cast is right only while
                // the clip kind's loader, registered above, returns an AnimationClip. Change the
                // two together.
                return std::static_pointer_cast<const AnimationClip>(c.load_asset(AnimationClip::kAssetKind, clip));
            };
            return load_animator_controller(require(c, "animators/" + std::string(name) + ".json"), std::string(name),
                                            clips);
        });
}

}  // namespace bv
