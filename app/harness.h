// The headless harness behind `brenvale run`: loads one scene, steps it a fixed number of frames
// at a fixed frame time while applying timed input actions, and writes the trace and a final
// state dump. Everything it does is reproducible for a given seed and input file.
// Refused runs (bad arguments, unreadable or malformed files, bad content) throw HarnessError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/message.h"
#include "engine/services/settings_store.h"

namespace bv {

class Engine;

// A run that cannot go ahead; the command line prints the reason and exits with status 2.
class HarnessError : public std::runtime_error {
public:
    explicit HarnessError(const std::string& what) : std::runtime_error(what) {}
};

struct SettingOverride {
    std::string key;
    SettingValue value;
};

struct HarnessOptions {
    std::string scene;
    std::optional<int> level;
    std::uint64_t seed = 1;
    std::int64_t frames = 60;
    double fps = 60.0;
    std::string input_file;
    std::string trace_file;
    std::string dump_file;
    // Where the settings store lives; none means the user's data folder.
    std::optional<std::filesystem::path> data_dir;
    // An in-memory store instead (the demo must not touch a player's progress).
    bool memory_settings = false;
    // Written in this order before the scene loads.
    std::vector<SettingOverride> settings;
    bool dev = false;
    // The screen the cameras, the UI layout and the touches use.
    int screen_width = 1280;
    int screen_height = 800;
    // Content folders laid over the game's, later ones searched first (test scenes).
    std::vector<std::filesystem::path> content_roots;
};

// "--set" values: a number with a dot is a float, digits (with an optional leading minus) an int,
// anything else a string. Throws HarnessError for an int or float out of range.
[[nodiscard]] SettingValue parse_setting_value(std::string_view text);
// "key=value" as given to --set (typed) or --set-string (always a string).
[[nodiscard]] SettingOverride parse_setting_assignment(std::string_view text, bool always_string);

// One timed action of an input file.
struct InputAction {
    enum class Kind { touch_down, touch_move, touch_up, touch_cancel, key_down, key_up, scroll, press, send };
    enum class Target { path, tag, type };

    int index = 0;   // position in the file, for messages
    double t = 0.0;  // real seconds since the start of the run
    Kind kind = Kind::send;
    int finger = 0;
    Vec2 position{0.0f};
    float amount = 0.0f;  // scroll
    std::string text;     // key name, button path, or the send target's path, tag or type name
    Target target = Target::path;
    std::string message;
    Arg arg;
    std::string arg_object;  // {"object": path}: resolved when the action is applied
};

// Checks a whole input document up front, so a typo fails the run before its first frame.
// Actions come back in time order (file order among equal times). `source` names the file in
// error messages.
[[nodiscard]] std::vector<InputAction> parse_input(const Json& doc, std::string_view source);
[[nodiscard]] std::vector<InputAction> load_input_file(const std::string& path);

// Applies one action between frames; a target that is not there is logged as an error.
void apply_input_action(Engine& engine, const InputAction& action);

// The state of the world as one JSON document: frame, time, time scale, scene, every object with
// its components' fields, the process statics and the settings.
[[nodiscard]] OrderedJson dump_state(Engine& engine);

// Called with --level N before the scene loads. The game installs the hook that writes its shared
// level number; until then the default one logs that the level was not applied.
[[nodiscard]] std::function<void(int)>& level_hook();

// What every run does before its scene loads, headless or in a window: the settings store, the
// development flag, the --set values in order, the extra content roots, then --level.
// Throws HarnessError when the settings store cannot be opened.
void prepare_run(Engine& engine, const HarnessOptions& options);

struct HarnessResult {
    std::int64_t frames = 0;
    double game_time = 0.0;
    std::string scene;
};

// Code that drives a run from inside (the autoplayer): before_frame feeds this frame's input,
// after_frame looks at the result and returns false to end the run early; after_frames sees the
// world after the last frame, before the dump is written (the shot command renders it there).
struct HarnessHooks {
    std::function<void(Engine&)> before_frame;
    std::function<bool(Engine&)> after_frame;
    std::function<void(Engine&)> after_frames;
};

// Runs the whole thing. Throws HarnessError for a refused run and ContentError for bad content.
HarnessResult run_harness(const HarnessOptions& options, const HarnessHooks& hooks = {});

}  // namespace bv
