/*
 * Turns the command line into the options of one run, and whatever goes wrong into a message and
 * an exit status. app_main hands the arguments to dispatch, which picks an entry of the subcommand
 * table or, for an empty line or a leading "--" flag, the windowed game. Apart from demo, the
 * commands defined here read their flags through ArgWalker and set_once, fill an options struct
 * and pass it to the matching run function. A refused flag throws UsageError from any depth and is
 * caught once, in app_main. Component types are registered in dispatch before a command starts, so
 * a new way in must do the same.
 */
#include "app/cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot.h"
#include "app/check.h"
#include "app/harness.h"
#include "app/play.h"
#include "app/shot.h"
#include "app/types.h"
#include "engine/core/codec.h"
#include "engine/core/output_file.h"
#include "engine/core/log.h"

namespace bv {
namespace {

using Args = std::span<const std::string_view>;

// The game's first scene: the first-run screen, then the menu.
constexpr std::string_view kFirstRunScene = "first_run";

// The defaults named here are text only. When a flag is absent the parser leaves the field of
// HarnessOptions alone, so a changed default there needs a change here too. Shot passes its
// remaining flags to the same parser, so this list serves both commands.
constexpr std::string_view kRunUsage =
    "usage: brenvale run --scene NAME [--level N] [--seed S] [--frames N | --seconds T] [--fps 60]\n"
    "                    [--input FILE] [--trace FILE] [--dump FILE] [--data-dir DIR]\n"
    "                    [--set key=value]... [--set-string key=value]... [--dev] [--content DIR]...\n"
    "\n"
    "  --scene NAME         the scene to load (scenes/NAME.json of the content)\n"
    "  --level N            the shared level number, written before the scene loads\n"
    "  --seed S             seed of the run's random generator (default 1)\n"
    "  --frames N           frames to run (default 60)\n"
    "  --seconds T          or real seconds to run, at the frame rate\n"
    "  --fps F              frames per real second (default 60)\n"
    "  --input FILE         JSON list of timed actions (touch, key, scroll, press, send)\n"
    "  --trace FILE         the run's trace, one JSON object per line\n"
    "  --dump FILE          the final state as one JSON document\n"
    "  --data-dir DIR       where the settings store lives (default: the user's data folder)\n"
    "  --set key=value      a settings key written first: 1.5 is a float, 12 an int, else a string\n"
    "  --set-string key=value   a settings key written as a string\n"
    "  --dev                development build behaviour (also sets the key dev_build = 1)\n"
    "  --content DIR        a content folder laid over the game's own (repeatable, later first)\n"
    "\n"
    "  The game's own content is the installed one beside the executable\n"
    "  (../share/brenvale/content), else the source tree's.\n";

constexpr std::string_view kShotUsage =
    "usage: brenvale shot --scene NAME [--out FILE.png] [--width W --height H] [--content DIR]...\n"
    "                     [any option of run: --level N, --frames N, --input FILE, --data-dir DIR, ...]\n"
    "\n"
    "  Runs the scene headless exactly like run, then renders the final frame offscreen.\n"
    "  --out FILE.png       where the picture goes (default brenvale_shot.png)\n"
    "  --width W --height H the screen size in pixels (default 1280 x 800)\n"
    "  --content DIR        a content folder laid over the game's own (repeatable)\n";

// Shown as part of the general usage, and alone when --help follows another flag, as in "--level 2
// --help": dispatch treats only a leading --help as a request for the general text.
constexpr std::string_view kGameUsage =
    "usage: brenvale [--level N] [--data-dir DIR] [--seed S] [--scope FILE] [--content DIR]...\n"
    "\n"
    "  Plays in a window from the first-run screen and the menu (with --level N, straight in that\n"
    "  level). Where there is no display, the autoplayer plays the level headless instead and a\n"
    "  picture of its aim through the scope is written.\n"
    "  --level N            the level to play at once (the headless demo plays level 1 without it)\n"
    "  --data-dir DIR       where the settings store lives (default: the user's data folder)\n"
    "  --seed S             seed of the run's random generator (default 1)\n"
    "  --scope FILE         the headless demo's picture (default brenvale_scope.png)\n"
    "  --content DIR        a content folder laid over the game's own (repeatable)\n";

constexpr std::string_view kBotUsage =
    "usage: brenvale bot [--level N | --all [--through N]] [--skill K] [--seed S] [--trace FILE] [--data-dir DIR]\n"
    "                    [--shots DIR] [--scope FILE] [--content DIR]...\n"
    "\n"
    "  Plays a level of the level scene headless through touches, one line per shot, the result last.\n"
    "  --level N            the level to play (default 1)\n"
    "  --all                every level in order on one settings store: a line per level, then a summary\n"
    "  --through N          with --all: stop after level N\n"
    "  --skill K            the player's skill from 0 to 1: aim error, steadying, reaction (default 1, perfect)\n"
    "  --seed S             seed of the run's random generator (default 1)\n"
    "  --trace FILE         the harness trace of the whole run\n"
    "  --data-dir DIR       play on the settings store there (default: a store in memory)\n"
    "  --shots DIR          pictures of the start panel, scope, golden bullet and results\n"
    "  --scope FILE         a picture of the first steady aim through the scope\n"
    "  --content DIR        a content folder laid over the game's own (repeatable)\n";

constexpr std::string_view kPlayUsage =
    "usage: brenvale play [--scene NAME] [--level N] [--data-dir DIR] [--seed S] [--set key=value]...\n"
    "                     [--set-string key=value]... [--dev] [--content DIR]... [--frames N] [--stats]\n"
    "                     [--size WxH] [--scope FILE]\n"
    "\n"
    "  Plays in a window (F11 switches full screen). The window keeps its size and full-screen\n"
    "  state for the next run (window.json in the data folder). Without a display it says\n"
    "  \"no display\" and, from the first-run screen or the level scene,\n"
    "  the autoplayer then plays the level headless, as the plain start does, and a picture of\n"
    "  its aim through the scope is written; another scene exits with status 3.\n"
    "  --scene NAME         the scene to start in (default the first-run screen, or the level\n"
    "                       scene \"1\" when --level is given)\n"
    "  --frames N           close the window after N frames (scripted checks)\n"
    "  --size WxH           the window's size this time (default: the last size, or one that fits\n"
    "                       the display at 16:10)\n"
    "  --stats              print the time to the first frame, and at exit the frames, frame-time\n"
    "                       percentiles (p50, p95, p99), the longest frame and peak memory\n"
    "  --scope FILE         the headless fallback's picture (default brenvale_scope.png)\n"
    "  --content DIR        a content folder laid over the game's own (repeatable)\n";

// A refused command line: the reason, and whether the usage helps.
struct UsageError {
    // Printed on stderr after "brenvale: ", so it is written as the rest of a sentence, without a
    // line end.
    std::string reason;
    // True adds the general usage below the reason, not the usage of the subcommand. It stays
    // false where the reason alone tells what to correct, such as a number out of range.
    bool show_usage = false;
};

// The function gets the arguments after the command's name and returns the exit status. It may
// also throw: app_main turns the exceptions into messages.
struct Subcommand {
    std::string_view name;
    std::string_view summary;
    int (*run)(Args args);
};

// Declared ahead because the table below takes their addresses before they are defined;
// check_command comes from its own header.
int run_command(Args args);
int demo_command(Args args);
int play_command(Args args);
int shot_command(Args args);
int bot_command(Args args);

// Every way to start the program; `bot`, `check` and the windowed game join here.
constexpr Subcommand kSubcommands[] = {
    {"run", "headless harness: a scene for a number of frames, with input, trace and dump", run_command},
    {"demo", "a short headless demo of the harness scene", demo_command},
    {"check", "load every scene and template of the content and check the level records", check_command},
    {"play", "the game in a window (--level N picks the level)", play_command},
    {"shot", "a headless run of a scene, then its final frame rendered offscreen to a PNG", shot_command},
    {"bot", "the autoplayer: plays a level headless through touches and prints the result", bot_command},
};

// The stream is a parameter because asked-for help goes to stdout and a refusal's help to stderr.
// Names are padded to 8 columns; a longer one is printed whole but pushes its summary out of line.
void print_usage(std::FILE* out) {
    std::fprintf(out, "usage: brenvale [COMMAND] [OPTIONS]\n\ncommands:\n");
    for (const Subcommand& c : kSubcommands)
        std::fprintf(out, "  %-8.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                     static_cast<int>(c.summary.size()), c.summary.data());
    std::fprintf(out,
                 "\nWithout a command, brenvale opens the game in a window (or, with no display, runs the\n"
                 "autoplayer on level 1 headless).\n\n%.*s\n%.*s",
                 static_cast<int>(kGameUsage.size()), kGameUsage.data(), static_cast<int>(kRunUsage.size()),
                 kRunUsage.data());
}

// Accepts the text only if all of it is one number that fits T. For "60x" from_chars reads 60 and
// stops at the x, so the end pointer test refuses it. A leading space or plus sign, a minus sign
// for an unsigned type and an overflowing value are refused as well.
template <class T>
[[nodiscard]] T parse_number(std::string_view flag, std::string_view text) {
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        throw UsageError{std::string(flag) + " expects a number, got \"" + std::string(text) + "\""};
    // from_chars reads "inf" and "nan" as valid floating-point values. A NaN would slip through a
    // caller's test such as "below 0", since comparisons of that kind with NaN are false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) throw UsageError{std::string(flag) + " expects a finite number"};
    return value;
}

// Walks the arguments of one subcommand: flags with or without a value.
class ArgWalker {
public:
    // Keeps views only, so the strings behind them must outlive the walker; here they are the
    // program's argv.
    explicit ArgWalker(Args args) : args_(args) {}

    [[nodiscard]] bool done() const { return i_ >= args_.size(); }
    // Has no bounds check: call it only after done() has returned false.
    [[nodiscard]] std::string_view next() { return args_[i_++]; }
    // Refuses a following flag as a value, so "--scene --level 2" reports that --scene lacks its
    // value instead of loading a scene called "--level". A single dash passes, which lets
    // "--frames -5" reach the caller's own range check.
    [[nodiscard]] std::string_view value(std::string_view flag) {
        if (done() || (args_[i_].starts_with("--") && args_[i_].size() > 2))
            throw UsageError{std::string(flag) + " needs a value", true};
        return next();
    }

private:
    Args args_;
    // Index of the next unread argument; it only moves forward.
    std::size_t i_ = 0;
};

// An empty slot stands for "not given yet", so the slot must start empty and an empty value must
// be refused; otherwise a repeated flag could go unnoticed. Callers with a preset default
// therefore parse into a separate string and copy it over afterwards.
void set_once(std::string& slot, std::string_view flag, std::string_view value) {
    if (!slot.empty()) throw UsageError{std::string(flag) + " given twice"};
    if (value.empty()) throw UsageError{std::string(flag) + " needs a value", true};
    slot = std::string(value);
}

// A number flag that may be given once.
template <class T>
void set_once(std::optional<T>& slot, std::string_view flag, std::string_view value) {
    // The optional itself records whether the flag was seen, so 0 is an ordinary value here and a
    // second "--seed 0" is still refused.
    if (slot) throw UsageError{std::string(flag) + " given twice"};
    slot = parse_number<T>(flag, value);
}

// "--set key=value" or "--set-string key=value", added to the settings written before the scene.
void add_setting(std::vector<SettingOverride>& settings, std::string_view flag, std::string_view text) {
    // Rethrown as UsageError to put the flag's name before the reason. Assignments are appended in
    // command-line order and a repeated key is not refused here.
    try {
        settings.push_back(parse_setting_assignment(text, flag == "--set-string"));
    } catch (const HarnessError& e) {
        throw UsageError{std::string(flag) + ": " + e.what()};
    }
}

// Reads `run`'s flags; returns no options when the usage was asked for.
[[nodiscard]] std::optional<HarnessOptions> parse_run_args(Args args) {
    HarnessOptions o;
    // Kept apart from the options until all flags are read. An absent flag then leaves the default
    // in place, and --seconds can be turned into frames with the final frame rate even when --fps
    // comes after it.
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::optional<double> fps;
    std::optional<std::uint64_t> seed;
    std::string data_dir;
    ArgWalker w(args);
    while (!w.done()) {
        std::string_view flag = w.next();
        // Stops at once, so later flags are not looked at, but a bad flag before it has already
        // thrown.
        if (flag == "--help" || flag == "-h") return std::nullopt;
        if (flag == "--scene") {
            set_once(o.scene, flag, w.value(flag));
        } else if (flag == "--level") {
            set_once(o.level, flag, w.value(flag));
        } else if (flag == "--seed") {
            set_once(seed, flag, w.value(flag));
        } else if (flag == "--frames") {
            set_once(frames, flag, w.value(flag));
            // Zero passes: a run of no frames is a valid request here, while play asks for at
            // least one.
            if (*frames < 0) throw UsageError{"--frames must not be negative"};
        } else if (flag == "--seconds") {
            set_once(seconds, flag, w.value(flag));
            if (*seconds < 0.0) throw UsageError{"--seconds must not be negative"};
        } else if (flag == "--fps") {
            set_once(fps, flag, w.value(flag));
            // Above a few thousand frames per second the frame time stops meaning anything.
            if (!(*fps > 0.0) || *fps > 10000.0) throw UsageError{"--fps must be above 0 and at most 10000"};
        } else if (flag == "--input") {
            set_once(o.input_file, flag, w.value(flag));
        } else if (flag == "--trace") {
            set_once(o.trace_file, flag, w.value(flag));
        } else if (flag == "--dump") {
            set_once(o.dump_file, flag, w.value(flag));
        } else if (flag == "--data-dir") {
            set_once(data_dir, flag, w.value(flag));
        } else if (flag == "--set" || flag == "--set-string") {
            add_setting(o.settings, flag, w.value(flag));
        } else if (flag == "--dev") {
            o.dev = true;
        } else if (flag == "--content") {
            o.content_roots.emplace_back(std::string(w.value(flag)));
        } else if (flag.starts_with('-')) {
            throw UsageError{"unknown option " + std::string(flag), true};
        } else {
            throw UsageError{"unexpected argument \"" + std::string(flag) + "\"", true};
        }
    }
    // Checked only after the loop, so that --help works without a scene.
    if (o.scene.empty()) throw UsageError{"run needs --scene NAME", true};
    if (frames && seconds) throw UsageError{"give either --frames or --seconds, not both"};
    if (fps) o.fps = *fps;
    if (seed) o.seed = *seed;
    if (frames) o.frames = *frames;
    if (seconds) {
        // Rounds up to whole frames: 1.01 s at 60 is 60.6, so 61 frames. The small amount taken
        // off first absorbs floating-point error: 0.07 s at 100 comes out a hair above 7, and
        // would otherwise cost an eighth frame.
        double n = std::ceil(*seconds * o.fps - 1e-9);
        // Must come before the cast, because converting a double outside the integer's range is
        // undefined. It also stops a product that overflowed to infinity.
        if (n > 1e12) throw UsageError{"--seconds is too long"};
        o.frames = static_cast<std::int64_t>(n);
    }
    if (!data_dir.empty()) o.data_dir = std::filesystem::path(data_dir);
    return o;
}

int run_command(Args args) {
    std::optional<HarnessOptions> options = parse_run_args(args);
    if (!options) {
        std::printf("%.*s", static_cast<int>(kRunUsage.size()), kRunUsage.data());
        return 0;
    }
    (void)run_harness(*options);
    // The result of the run is dropped, so a failure changes the exit status only by way of an
    // exception.
    return 0;
}

// Shared by --width, --height and both halves of --size. The bounds 1 and 8192 are themselves
// allowed, and a number too large for int already fails in parse_number.
[[nodiscard]] int parse_size(std::string_view flag, std::string_view text) {
    const int v = parse_number<int>(flag, text);
    // Past this a frame no longer fits the renderbuffers contexts offer.
    if (v < 1 || v > 8192) throw UsageError{std::string(flag) + " must be between 1 and 8192"};
    return v;
}

// The flags of a level played from the command line, by the plain start or by `bot`; bot
// alone takes --trace and --shots. None when the usage was asked for.
struct LevelFlags {
    // Empty is not the same as level 1: without it the plain start opens the first-run screen, and
    // bot refuses it only when it was given together with --all.
    std::optional<int> level;
    std::optional<std::uint64_t> seed;
    // Empty means the flag was not given, as set_once requires.
    std::string data_dir, scope, trace, shots;
    std::optional<float> skill;
    std::optional<int> through;
    bool all = false;
    std::vector<std::filesystem::path> content;
};

// With bot false, the tests for the bot-only flags fail and those flags end in the last branch as
// unknown options; stray words end there too. Rules between flags, such as --through needing
// --all, are left to bot_command because the flags may come in either order.
[[nodiscard]] std::optional<LevelFlags> parse_level_flags(Args args, bool bot) {
    LevelFlags f;
    ArgWalker w(args);
    while (!w.done()) {
        std::string_view flag = w.next();
        if (flag == "--help" || flag == "-h") return std::nullopt;
        if (flag == "--level") {
            set_once(f.level, flag, w.value(flag));
            if (*f.level < 1) throw UsageError{"--level counts from 1"};
        } else if (flag == "--seed") {
            set_once(f.seed, flag, w.value(flag));
        } else if (flag == "--data-dir") {
            set_once(f.data_dir, flag, w.value(flag));
        } else if (flag == "--scope") {
            set_once(f.scope, flag, w.value(flag));
        } else if (flag == "--content") {
            f.content.emplace_back(std::string(w.value(flag)));
        } else if (bot && flag == "--trace") {
            set_once(f.trace, flag, w.value(flag));
        } else if (bot && flag == "--shots") {
            set_once(f.shots, flag, w.value(flag));
        } else if (bot && flag == "--skill") {
            set_once(f.skill, flag, w.value(flag));
            // Both ends are allowed: 0 and 1 are valid skills.
            if (!(*f.skill >= 0.0f && *f.skill <= 1.0f)) throw UsageError{"--skill lies between 0 and 1"};
        } else if (bot && flag == "--all") {
            if (f.all) throw UsageError{"--all given twice"};
            f.all = true;
        } else if (bot && flag == "--through") {
            set_once(f.through, flag, w.value(flag));
            if (*f.through < 1 || *f.through > kBotLevelCount)
                throw UsageError{"--through lies between 1 and " + std::to_string(kBotLevelCount)};
        } else {
            throw UsageError{"unknown option " + std::string(flag), true};
        }
    }
    return f;
}

int bot_command(Args args) {
    std::optional<LevelFlags> f = parse_level_flags(args, true);
    if (!f) {
        std::printf("%.*s", static_cast<int>(kBotUsage.size()), kBotUsage.data());
        return 0;
    }
    const std::optional<int>& level = f->level;
    const std::optional<std::uint64_t>& seed = f->seed;
    const std::string &trace = f->trace, &data_dir = f->data_dir, &shots = f->shots, &scope = f->scope;
    // Starts from the autoplayer's own defaults and then overwrites only what was asked for. With
    // --all this level is always 1, as an explicit --level is refused below.
    BotOptions o = default_bot_options(level.value_or(1));
    if (seed) o.run.seed = *seed;
    o.run.trace_file = trace;
    if (!data_dir.empty()) {
        // The two fields change together: naming a folder must also switch off the store in
        // memory.
        o.run.memory_settings = false;
        o.run.data_dir = std::filesystem::path(data_dir);
    }
    o.shots_dir = shots;
    o.scope_file = scope;
    o.run.content_roots = f->content;
    if (f->skill) o.skill = *f->skill;
    if (f->all) {
        // These refusals come before the bot is started, so nothing has been played yet when they
        // are thrown.
        if (level) throw UsageError{"give either --level or --all, not both"};
        if (!shots.empty() || !scope.empty() || !trace.empty())
            throw UsageError{"--all takes no --shots, --scope or --trace"};
        // Without --through the run goes up to the last level, kBotLevelCount.
        return run_bot_all(o, stdout, f->through.value_or(kBotLevelCount));
    }
    if (f->through) throw UsageError{"--through goes with --all"};
    return run_bot(o, stdout);
}

// Parses in two passes: its own flags are taken out first and everything else goes on, in order,
// to the parser of run. "--scene 1 --width 640 --frames 5" sets the width to 640 and leaves
// "--scene 1 --frames 5". A new flag of run thus works here without a change, unless its name is
// also taken by this loop.
int shot_command(Args args) {
    ShotOptions shot;
    std::vector<std::string_view> rest;
    std::optional<int> width, height;
    std::string out;
    ArgWalker w(args);
    while (!w.done()) {
        std::string_view flag = w.next();
        if (flag == "--help" || flag == "-h") {
            std::printf("%.*s", static_cast<int>(kShotUsage.size()), kShotUsage.data());
            return 0;
        }
        if (flag == "--out") {
            set_once(out, flag, w.value(flag));
        } else if (flag == "--width") {
            // The repeat is tested by hand because set_once would parse the number without the
            // range check of parse_size.
            if (width) throw UsageError{"--width given twice"};
            width = parse_size(flag, w.value(flag));
        } else if (flag == "--height") {
            if (height) throw UsageError{"--height given twice"};
            height = parse_size(flag, w.value(flag));
        } else {
            // Flags and their values are passed on singly, without pairing; an unknown flag is
            // reported by parse_run_args.
            rest.push_back(flag);
        }
    }
    std::optional<HarnessOptions> run = parse_run_args(rest);
    if (!run) {
        std::printf("%.*s", static_cast<int>(kShotUsage.size()), kShotUsage.data());
        return 0;
    }
    shot.run = std::move(*run);
    if (width) shot.run.screen_width = *width;
    if (height) shot.run.screen_height = *height;
    if (!out.empty()) shot.out_file = out;
    try {
        (void)run_shot(shot);
    } catch (const ShotError& e) {
        // Caught here to give a rendering failure its own status, 3. Other exceptions go on to
        // app_main.
        std::fprintf(stderr, "brenvale: cannot render: %s\n", e.what());
        return 3;
    }
    std::printf("brenvale: wrote %s\n", shot.out_file.c_str());
    return 0;
}

// The level scene, which the autoplayer can play when there is no display.
constexpr std::string_view kLevelScene = "1";

// No display: the same level, played by the autoplayer on a store of its own, with a picture of
// its aim through the scope (or without one where nothing renders offscreen either).
int autoplay_instead(const PlayOptions& play, const std::string& scope) {
    const int level = play.run.level.value_or(1);
    std::printf("running the autoplayer on level %d headless instead\n", level);
    // Sends the line out before the level is played, even where stdout is a pipe and buffered in
    // full.
    std::fflush(stdout);
    BotOptions bot = default_bot_options(level);
    // Only the level, the seed and the content folders carry over. The data folder and the --set
    // values of the windowed game are not passed on.
    bot.run.seed = play.run.seed;
    bot.run.content_roots = play.run.content_roots;
    bot.scope_file = scope.empty() ? "brenvale_scope.png" : scope;
    int played = run_bot(bot, stdout);
    // Status 3 is taken to mean that the picture could not be rendered. The level is then played
    // again with the same seed and no picture file, and the status of that second run is returned.
    if (played == 3) {
        std::printf("no picture: this machine cannot render offscreen either\n");
        bot.scope_file.clear();
        played = run_bot(bot, stdout);
    }
    return played;
}

// "WxH" in screen coordinates.
[[nodiscard]] std::pair<int, int> parse_window_size(std::string_view flag, std::string_view text) {
    // Splits at the first x: "1280x800" gives "1280" and "800". "1280x" leaves an empty height and
    // "1x2x3" leaves "2x3", and parse_number refuses both.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) throw UsageError{std::string(flag) + " expects WIDTHxHEIGHT, like 1280x800"};
    const int w = parse_size(flag, text.substr(0, x)), h = parse_size(flag, text.substr(x + 1));
    return {w, h};
}

int play_command(Args args) {
    PlayOptions o;
    // Holds only when --level is given without --scene; the lines after the loop replace it in the
    // other cases.
    o.run.scene = std::string(kLevelScene);
    std::optional<std::uint64_t> seed;
    std::optional<std::int64_t> frames;
    std::optional<std::pair<int, int>> size;
    // The scene is read into its own string because the field in the options is already filled,
    // which set_once would take for a repeated flag.
    std::string scene, data_dir, scope;
    ArgWalker w(args);
    while (!w.done()) {
        std::string_view flag = w.next();
        if (flag == "--help" || flag == "-h") {
            std::printf("%.*s", static_cast<int>(kPlayUsage.size()), kPlayUsage.data());
            return 0;
        }
        if (flag == "--scene") {
            set_once(scene, flag, w.value(flag));
        } else if (flag == "--level") {
            set_once(o.run.level, flag, w.value(flag));
        } else if (flag == "--seed") {
            set_once(seed, flag, w.value(flag));
        } else if (flag == "--frames") {
            set_once(frames, flag, w.value(flag));
            if (*frames < 1) throw UsageError{"--frames must be at least 1"};
        } else if (flag == "--data-dir") {
            set_once(data_dir, flag, w.value(flag));
        } else if (flag == "--content") {
            o.run.content_roots.emplace_back(std::string(w.value(flag)));
        } else if (flag == "--set" || flag == "--set-string") {
            add_setting(o.run.settings, flag, w.value(flag));
        } else if (flag == "--dev") {
            o.run.dev = true;
        } else if (flag == "--stats") {
            o.stats = true;
        } else if (flag == "--size") {
            if (size) throw UsageError{"--size given twice"};
            size = parse_window_size(flag, w.value(flag));
        } else if (flag == "--scope") {
            set_once(scope, flag, w.value(flag));
        } else if (flag.starts_with('-')) {
            throw UsageError{"unknown option " + std::string(flag), true};
        } else {
            throw UsageError{"unexpected argument \"" + std::string(flag) + "\"", true};
        }
    }
    if (!scene.empty()) o.run.scene = scene;
    // Three cases result: --scene wins whenever it is given, --level alone keeps the level scene,
    // and neither opens the first-run screen.
    if (scene.empty() && !o.run.level) o.run.scene = std::string(kFirstRunScene);
    if (seed) o.run.seed = *seed;
    if (frames) o.max_frames = *frames;
    if (!data_dir.empty()) o.run.data_dir = std::filesystem::path(data_dir);
    if (size) {
        o.window_width = size->first;
        o.window_height = size->second;
    }
    const int status = run_play(o);
    // Status 3 means there was no display. The autoplayer can only stand in for the level scene or
    // the first-run screen, so for another scene the 3 becomes the exit status.
    if (status != 3 || (o.run.scene != kLevelScene && o.run.scene != kFirstRunScene)) return status;
    return autoplay_instead(o, scope);
}

int demo_command(Args args) {
    if (!args.empty()) throw UsageError{"demo takes no options", true};
    std::printf("brenvale: the windowed game is not built yet; running a short headless demo\n");
    HarnessOptions o;
    o.scene = "harness";
    o.frames = 120;
    // Uses a settings store in memory, so the demo needs no data folder.
    o.memory_settings = true;
    HarnessResult r = run_harness(o);
    std::printf("brenvale: demo ran %lld frames of scene \"%s\" (%.2f s of game time)\n",
                static_cast<long long>(r.frames), r.scene.c_str(), r.game_time);
    return 0;
}

// The plain start: the game in a window, or the autoplayer's demo without a display.
int game_command(Args args) {
    std::optional<LevelFlags> f = parse_level_flags(args, false);
    if (!f) {
        std::printf("%.*s", static_cast<int>(kGameUsage.size()), kGameUsage.data());
        return 0;
    }
    const std::optional<int>& level = f->level;
    const std::optional<std::uint64_t>& seed = f->seed;
    const std::string &data_dir = f->data_dir, &scope = f->scope;
    // The game opens on its first-run screen; a level asked for by number opens directly.
    PlayOptions play;
    play.run.scene = std::string(level ? kLevelScene : kFirstRunScene);
    // Always set, unlike in play_command, where the level stays empty unless it was asked for.
    play.run.level = level.value_or(1);
    if (seed) play.run.seed = *seed;
    if (!data_dir.empty()) play.run.data_dir = std::filesystem::path(data_dir);
    play.run.content_roots = f->content;
    const int status = run_play(play);
    // No test of the scene is needed as in play_command: here it is one of the two that the
    // autoplayer can replace.
    if (status != 3) return status;
    return autoplay_instead(play, scope);
}

// A leading "--" flag belongs to the plain start, so "--level 3" opens the game, while "--help" is
// let through to the general usage. "-h" has a single dash and passes the first test anyway.
[[nodiscard]] int dispatch(Args args) {
    if (args.empty() || (args.front().starts_with("--") && args.front() != "--help")) {
        register_all_types();
        return game_command(args);
    }
    std::string_view first = args.front();
    // The usage needs no component types: registering four hundred of them is most of its time.
    if (first == "--help" || first == "-h" || first == "help") {
        print_usage(stdout);
        return 0;
    }
    for (const Subcommand& c : kSubcommands)
        if (c.name == first) {
            // Done only once a name has matched, so a mistyped command is refused without that
            // cost. The command then gets the arguments without its own name.
            register_all_types();
            return c.run(args.subspan(1));
        }
    if (first.starts_with('-')) throw UsageError{"unknown option " + std::string(first), true};
    throw UsageError{"unknown command \"" + std::string(first) + "\"", true};
}

}  // namespace

// Gives status 2 for a refused command line, a harness error or bad content, and 1 for an output
// file error or another standard exception. The handler for std::exception must stay last, since
// it would otherwise catch the more specific types derived from it.
int app_main(int argc, char** argv) {
    // Skips the program's name: argc 3 gives two arguments. With argc 0 both ends are argv itself,
    // so the list is empty and the range does not run backwards.
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    try {
        return dispatch(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "brenvale: %s\n", e.reason.c_str());
        if (e.show_usage) {
            std::fprintf(stderr, "\n");
            print_usage(stderr);
        }
        return 2;
    } catch (const HarnessError& e) {
        std::fprintf(stderr, "brenvale: %s\n", e.what());
        return 2;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "brenvale: bad content: %s\n", e.what());
        return 2;
    } catch (const OutputFileError& e) {
        std::fprintf(stderr, "brenvale: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brenvale: internal error: %s\n", e.what());
        return 1;
    }
}

}  // namespace bv
