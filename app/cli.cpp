#include "app/cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/check.h"
#include "app/harness.h"
#include "app/types.h"
#include "engine/core/codec.h"
#include "engine/core/log.h"

namespace bv {
namespace {

using Args = std::span<const std::string_view>;

constexpr std::string_view kRunUsage =
    "usage: brenvale run --scene NAME [--level N] [--seed S] [--frames N | --seconds T] [--fps 60]\n"
    "                    [--input FILE] [--trace FILE] [--dump FILE] [--data-dir DIR]\n"
    "                    [--set key=value]... [--set-string key=value]... [--dev]\n"
    "\n"
    "  --scene NAME         the scene to load (content/scenes/NAME.json)\n"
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
    "  --dev                development build behaviour (also sets the key dev_build = 1)\n";

// A refused command line: the reason, and whether the usage helps.
struct UsageError {
    std::string reason;
    bool show_usage = false;
};

struct Subcommand {
    std::string_view name;
    std::string_view summary;
    int (*run)(Args args);
};

int run_command(Args args);
int demo_command(Args args);

// Every way to start the program; `bot`, `check` and the windowed game join here.
constexpr Subcommand kSubcommands[] = {
    {"run", "headless harness: a scene for a number of frames, with input, trace and dump", run_command},
    {"demo", "a short headless demo of the harness scene", demo_command},
    {"check", "load every scene and template of the content and check the level records", check_command},
};

void print_usage(std::FILE* out) {
    std::fprintf(out, "usage: brenvale [COMMAND] [OPTIONS]\n\ncommands:\n");
    for (const Subcommand& c : kSubcommands)
        std::fprintf(out, "  %-8.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                     static_cast<int>(c.summary.size()), c.summary.data());
    std::fprintf(out, "\nWithout a command, brenvale runs the demo.\n\n%.*s", static_cast<int>(kRunUsage.size()),
                 kRunUsage.data());
}

template <class T>
[[nodiscard]] T parse_number(std::string_view flag, std::string_view text) {
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        throw UsageError{std::string(flag) + " expects a number, got \"" + std::string(text) + "\""};
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) throw UsageError{std::string(flag) + " expects a finite number"};
    return value;
}

// Walks the arguments of one subcommand: flags with or without a value.
class ArgWalker {
public:
    explicit ArgWalker(Args args) : args_(args) {}

    [[nodiscard]] bool done() const { return i_ >= args_.size(); }
    [[nodiscard]] std::string_view next() { return args_[i_++]; }
    [[nodiscard]] std::string_view value(std::string_view flag) {
        if (done() || (args_[i_].starts_with("--") && args_[i_].size() > 2))
            throw UsageError{std::string(flag) + " needs a value", true};
        return next();
    }

private:
    Args args_;
    std::size_t i_ = 0;
};

void set_once(std::string& slot, std::string_view flag, std::string_view value) {
    if (!slot.empty()) throw UsageError{std::string(flag) + " given twice"};
    if (value.empty()) throw UsageError{std::string(flag) + " needs a value", true};
    slot = std::string(value);
}

// Reads `run`'s flags; returns no options when the usage was asked for.
[[nodiscard]] std::optional<HarnessOptions> parse_run_args(Args args) {
    HarnessOptions o;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::optional<double> fps;
    std::optional<std::uint64_t> seed;
    std::string data_dir;
    ArgWalker w(args);
    while (!w.done()) {
        std::string_view flag = w.next();
        if (flag == "--help" || flag == "-h") return std::nullopt;
        if (flag == "--scene") {
            set_once(o.scene, flag, w.value(flag));
        } else if (flag == "--level") {
            if (o.level) throw UsageError{"--level given twice"};
            o.level = parse_number<int>(flag, w.value(flag));
        } else if (flag == "--seed") {
            if (seed) throw UsageError{"--seed given twice"};
            seed = parse_number<std::uint64_t>(flag, w.value(flag));
        } else if (flag == "--frames") {
            if (frames) throw UsageError{"--frames given twice"};
            frames = parse_number<std::int64_t>(flag, w.value(flag));
            if (*frames < 0) throw UsageError{"--frames must not be negative"};
        } else if (flag == "--seconds") {
            if (seconds) throw UsageError{"--seconds given twice"};
            seconds = parse_number<double>(flag, w.value(flag));
            if (*seconds < 0.0) throw UsageError{"--seconds must not be negative"};
        } else if (flag == "--fps") {
            if (fps) throw UsageError{"--fps given twice"};
            fps = parse_number<double>(flag, w.value(flag));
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
            std::string_view text = w.value(flag);
            try {
                o.settings.push_back(parse_setting_assignment(text, flag == "--set-string"));
            } catch (const HarnessError& e) {
                throw UsageError{std::string(flag) + ": " + e.what()};
            }
        } else if (flag == "--dev") {
            o.dev = true;
        } else if (flag.starts_with('-')) {
            throw UsageError{"unknown option " + std::string(flag), true};
        } else {
            throw UsageError{"unexpected argument \"" + std::string(flag) + "\"", true};
        }
    }
    if (o.scene.empty()) throw UsageError{"run needs --scene NAME", true};
    if (frames && seconds) throw UsageError{"give either --frames or --seconds, not both"};
    if (fps) o.fps = *fps;
    if (seed) o.seed = *seed;
    if (frames) o.frames = *frames;
    if (seconds) {
        double n = std::ceil(*seconds * o.fps - 1e-9);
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
    return 0;
}

int demo_command(Args args) {
    if (!args.empty()) throw UsageError{"demo takes no options", true};
    std::printf("brenvale: the windowed game is not built yet; running a short headless demo\n");
    HarnessOptions o;
    o.scene = "harness";
    o.frames = 120;
    o.memory_settings = true;
    HarnessResult r = run_harness(o);
    std::printf("brenvale: demo ran %lld frames of scene \"%s\" (%.2f s of game time)\n",
                static_cast<long long>(r.frames), r.scene.c_str(), r.game_time);
    return 0;
}

[[nodiscard]] int dispatch(Args args) {
    if (args.empty()) return demo_command(args);
    std::string_view first = args.front();
    if (first == "--help" || first == "-h" || first == "help") {
        print_usage(stdout);
        return 0;
    }
    for (const Subcommand& c : kSubcommands)
        if (c.name == first) return c.run(args.subspan(1));
    if (first.starts_with('-')) throw UsageError{"unknown option " + std::string(first), true};
    throw UsageError{"unknown command \"" + std::string(first) + "\"", true};
}

}  // namespace

int app_main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    try {
        register_all_types();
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brenvale: internal error: %s\n", e.what());
        return 1;
    }
}

}  // namespace bv
