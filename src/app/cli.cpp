#include "app/cli.h"

#include <charconv>
#include <cmath>

namespace gobble::app {

namespace {

constexpr long kMaxFrames = 100'000'000;

bool ParseInt(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string HelpText(Command command) {
    switch (command) {
        case Command::Play:
            return "usage: gobble [play] [--scene N] [--data-dir DIR] [--size WxH]\n"
                   "                    [--autoplay] [--screenshot DIR] [--exit-after S]\n"
                   "                    [--benchmark-frames N] [--demo-scene [--pile N]]\n"
                   "\n"
                   "Opens the game in a window. Drag with the mouse (or a finger) to steer.\n"
                   "\n"
                   "  --scene N        start at scene N instead of the stored level\n"
                   "  --data-dir DIR   where prefs.db and analytics.jsonl live\n"
                   "                   (default $XDG_DATA_HOME/gobble-run or\n"
                   "                   ~/.local/share/gobble-run)\n"
                   "  --size WxH       window size in pixels (default 540x960)\n"
                   "  --autoplay       a built-in player steers toward the food (fixed frame time)\n"
                   "  --screenshot DIR save PNG screenshots at the start, mid-run and the end\n"
                   "  --exit-after S   quit after S seconds of game time\n"
                   "  --benchmark-frames N  run N frames as fast as possible, print the\n"
                   "                   frames per second and quit\n"
                   "  --demo-scene     play a small scene built in code (with --pile N items\n"
                   "                   already on the runner's head)\n"
                   "  --content DIR    the content folder (default ./content)\n"
                   "  --overview       show the whole level from above, without the HUD\n"
                   "\n"
                   "Exits 2 when no display can be opened.\n";
        case Command::Simulate:
            return "usage: gobble simulate [--scene N] [--frames N | --seconds S] [--dt S]\n"
                   "                       [--input FILE | --bot] [--data-dir DIR] [--seed N]\n"
                   "\n"
                   "Runs the game headless, frame by frame, and prints one JSON summary line\n"
                   "at the end (scene, level, frames, outcome, stackHeight, score, runner).\n"
                   "\n"
                   "  --scene N        go straight to scene N (default: launch as the game does)\n"
                   "  --frames N       number of frames to run (default: 10 s worth)\n"
                   "  --seconds S      game time to run instead of a frame count\n"
                   "  --dt S           frame time in seconds (default 1/60)\n"
                   "  --input FILE     pointer script: '<frame> down <x> <y>', '<frame> move\n"
                   "                   <x> <y>', '<frame> up', one per line; '#' comments\n"
                   "  --bot            the built-in player steers instead of a script\n"
                   "  --data-dir DIR   where prefs.db and analytics.jsonl live\n"
                   "  --seed N         seed of the random source (default 1)\n";
        case Command::Validate:
            return "usage: gobble validate [--content DIR] FILE...\n"
                   "\n"
                   "Checks content files (scenes, prefabs, channels.json, scenes.json) and prints\n"
                   "each problem as 'file: /json/pointer: reason'. Exits 2 if there is any.\n";
        default:
            return "usage: gobble [play] [options]       play in a window\n"
                   "       gobble simulate [options]     run headless and print a summary\n"
                   "       gobble validate FILE...       check content files\n"
                   "       gobble --help | --version\n"
                   "\n"
                   "'gobble COMMAND --help' shows the options of a command.\n"
                   "Exit codes: 0 success, 1 runtime failure, 2 bad usage or bad content.\n";
    }
}

ParseResult Parse(const std::vector<std::string>& args) {
    Options o;
    size_t i = 0;
    if (i < args.size()) {
        const std::string& first = args[i];
        if (first == "play") {
            o.command = Command::Play;
            ++i;
        } else if (first == "simulate") {
            o.command = Command::Simulate;
            ++i;
        } else if (first == "validate") {
            o.command = Command::Validate;
            ++i;
        } else if (first == "--help" || first == "-h" || first == "help") {
            o.command = Command::Help;
            o.helpFor = Command::Help;
            return {o, ""};
        } else if (first == "--version") {
            o.command = Command::Version;
            return {o, ""};
        } else if (first.empty() || first[0] != '-') {
            return {std::nullopt, "unknown command '" + first + "'"};
        }
    }
    const Command command = o.command;
    auto fail = [](std::string msg) { return ParseResult{std::nullopt, std::move(msg)}; };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.helpFor = command;
            o.command = Command::Help;
            return {o, ""};
        }
        if (command == Command::Validate && a != "--content") {
            if (!a.empty() && a[0] == '-') return fail("unknown option '" + a + "'");
            o.files.push_back(a);
            continue;
        }
        bool known = true;
        if (a == "--scene") {
            long n;
            if (!value(v) || !ParseInt(v, n) || n < 0 || n > 1000)
                return fail("--scene needs a scene index (0 or more)");
            o.scene = int(n);
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a directory");
            o.dataDir = v;
        } else if (a == "--content") {
            if (!value(v) || v.empty()) return fail("--content needs a directory");
            o.contentDir = v;
        } else if (command == Command::Play && a.size() > 2 && a[0] == '-') {
            // The player's own options (and their values) are checked by the player.
            o.playArgs.push_back(a);
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.playArgs.push_back(args[++i]);
        } else if (command == Command::Simulate && a == "--frames") {
            long n;
            if (!value(v) || !ParseInt(v, n) || n < 0 || n > kMaxFrames)
                return fail("--frames needs a frame count");
            o.frames = n;
        } else if (command == Command::Simulate && a == "--seconds") {
            double s;
            if (!value(v) || !ParseDouble(v, s) || s < 0 || s > 1e6)
                return fail("--seconds needs a number of seconds");
            o.seconds = s;
        } else if (command == Command::Simulate && a == "--dt") {
            double s;
            if (!value(v) || !ParseDouble(v, s) || s <= 0 || s > 1)
                return fail("--dt needs a frame time in seconds, above 0 and at most 1");
            o.dt = s;
        } else if (command == Command::Simulate && a == "--input") {
            if (!value(v) || v.empty()) return fail("--input needs a file");
            o.inputFile = v;
        } else if (command == Command::Simulate && a == "--bot") {
            o.bot = true;
        } else if (command == Command::Simulate && a == "--seed") {
            long n;
            if (!value(v) || !ParseInt(v, n) || n < 0) return fail("--seed needs a number");
            o.seed = static_cast<unsigned long long>(n);
        } else {
            known = false;
        }
        if (!known) return fail("unknown option '" + a + "'");
    }
    if (o.frames && o.seconds) return fail("give --frames or --seconds, not both");
    if (o.inputFile && o.bot) return fail("give --input or --bot, not both");
    if (!o.frames && (o.seconds ? *o.seconds : 10.0) / o.dt > double(kMaxFrames))
        return fail("--seconds over --dt makes too many frames (at most 100000000)");
    if (command == Command::Validate && o.files.empty()) return fail("validate needs files");
    return {o, ""};
}

}  // namespace gobble::app
