/*
 * Turns the words of a command line into an Options value or a one-line error, and makes the help
 * texts from the same description of the options. Parse first sees to it that a command or a help
 * or version flag leads the words, then BuildApp sets up a CLI11 app whose callbacks write into an
 * Options by reference. That Options must therefore outlive the app built on it. A single value is
 * tested in its own callback or check; rules that join two options run after the whole parse.
 * CLI11 reports by exception: help and version requests become commands of their own, and other
 * parse errors are reworded into one line.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/parse_number.h"

namespace gobble::app {

namespace {

// The longest game step the game takes soundly: five physics ticks a step. Longer steps move a
// runner at full speed farther in one step than the finish line's trigger is deep, and past 0.16 s
// the physics falls behind the game's time (it runs at most eight ticks a step): a step of 0.5 s
// carries the runner through the finish line to fall for ever.
const std::string kMaxStepText = "0.1";

// A numeric option in [lo, hi]; `what` describes the value in the error ("a frame count").
template <class T, class Store>
CLI::Option* AddNumber(CLI::App* app, const std::string& name, Store& out, T lo, T hi,
                       const std::string& what, const std::string& unit,
                       const std::string& description) {
    // Store is deduced apart from T, so one template fills both a plain field (runs, an int) and
    // an optional one (scene). An optional field stays empty when the option is absent, which a
    // plain field with a default cannot show. The callback copies name, bounds and text because it
    // runs after this call has returned; only `out` is held by reference.
    return app
        ->add_option_function<std::string>(
            name,
            [&out, name, lo, hi, what](const std::string& s) {
                // Parsed into a local, so a refused value leaves `out` as it was.
                T v{};
                // Both bounds are allowed values: --runs takes 1 and 100000 and refuses 0 and
                // 100001. The exception is a CLI::ParseError, so Parse catches it and its text
                // becomes the usage line.
                if (!ParseNumber(s, v) || v < lo || v > hi)
                    throw CLI::ValidationError(name + " wants " + what + ", not \"" + s + "\"");
                out = v;
            },
            description)
        ->type_name(unit);
}

// The text counterpart of AddNumber: `unit` serves both as the placeholder in the help and as the
// noun in the error, so it has to read well after "wants a".
CLI::Option* AddText(CLI::App* app, const std::string& name, std::optional<std::string>& out,
                     const std::string& unit, const std::string& description) {
    return app
        ->add_option_function<std::string>(
            name,
            [&out, name, unit](const std::string& s) {
                // `--trace=` or a quoted empty word would otherwise fill the optional with "", and
                // code that tests only whether it is set would take that for a path.
                if (s.empty()) throw CLI::ValidationError(name + " wants a " + unit);
                out = s;
            },
            description)
        ->type_name(unit);
}

// A path given for a directory that exists but is something else is refused at once.
std::string NotAFile(const std::string& path) {
    // The error_code overloads keep a path that cannot be examined from throwing a filesystem
    // error, which Parse does not catch.
    std::error_code ec;
    // A path that does not exist passes: the folder for --out may still have to be made.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec))
        return path + " is a file, not a directory";
    // For a CLI11 check an empty string means the value is accepted; any other text is the error.
    return "";
}

// The description is a parameter because the default differs by command: play uses the player's
// own save, simulate a fresh temporary one.
void AddDataDir(CLI::App* app, Options& o, const std::string& description) {
    AddText(app, "--data-dir", o.dataDir, "DIR", description)->check(NotAFile);
}

void AddContent(CLI::App* app, Options& o) {
    AddText(app, "--content", o.contentDir, "DIR",
            "the content folder (default: the one installed with the program)")
        ->check(NotAFile);
}

// The upper bound only limits what can be typed. Whether the content has a scene N is not known
// here; Launch::Start compares the index with the scene count and fails there.
void AddScene(CLI::App* app, Options& o, const std::string& description) {
    AddNumber<int>(app, "--scene", o.scene, 0, 1000, "a scene index (0 or more)", "N", description);
}

// These numbers repeat the kExit constants of cli.h as text, and every help footer ends with them.
// A changed or added code has to be changed in both places.
const char* kExitCodes =
    "Exit codes: 0 success, 1 runtime failure, 2 bad usage or bad content,\n"
    "3 no display to open a window on (play), 4 another gobble is using the\n"
    "same data dir.";

// The whole command line, writing into `o` as it is parsed.
std::unique_ptr<CLI::App> BuildApp(Options& o) {
    // Commands share fields of `o`: scene, dataDir, contentDir, traceFile and seed are each bound
    // by more than one of them. That works because exactly one command is accepted per parse, so
    // two commands never write the same field.
    auto app = std::make_unique<CLI::App>("Gobble Run: a 3D runner that piles food on your head.",
                                          "gobble");
    // Applied to the top level and to each command, so that `gobble --version` and `gobble
    // simulate --version` both work.
    auto standard = [](CLI::App* a) {
        a->set_help_flag("-h,--help", "print this help and exit");
        a->set_version_flag("--version", std::string("gobble ") + GOBBLE_VERSION,
                            "print the version and exit");
    };
    standard(app.get());
    // Exactly one command must be there. CLI11 knows no default command; Parse provides it by
    // putting "play" in front.
    app->require_subcommand(1, 1);
    app->footer(std::string("Without a command, gobble plays (gobble [play] [OPTIONS]).\n"
                            "'gobble COMMAND --help' shows the options of a command; each takes\n"
                            "--content DIR, the content folder (default: the one installed with "
                            "the program).\n") +
                kExitCodes);
    app->get_formatter()->column_width(26);

    CLI::App* play = app->add_subcommand("play", "play in a window (the default command)");
    standard(play);
    AddScene(play, o, "start at scene N instead of the stored level");
    AddDataDir(play, o, "where the save lives (default: the player's own, see below)");
    AddContent(play, o);
    play->add_option_function<std::string>(
            "--size",
            [&o](const std::string& s) {
                // "800x600" splits at index 3 into "800" and "600". Without an x the first test
                // already fails and the rest is not evaluated. Both sides are checked before
                // either is stored, so width and height change together.
                size_t x = s.find('x');
                int w = 0, h = 0;
                if (x == std::string::npos || !ParseNumber(s.substr(0, x), w) ||
                    !ParseNumber(s.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                    throw CLI::ValidationError(
                        "--size wants WxH with each side 64 to 16384, not \"" + s + "\"");
                o.play.width = w;
                o.play.height = h;
                // Needed because 540x960 typed by hand looks the same as the defaults, yet has to
                // win over a remembered full screen.
                o.play.sizeGiven = true;
            },
            "window size in pixels (default 540x960); given, not full screen")
        ->type_name("WxH");
    play->add_flag("--autoplay", o.play.autoplay,
                   "a built-in player steers toward the food (one game step per drawn frame)");
    play->add_option_function<std::string>(
            "--screenshot",
            [&o](const std::string& s) {
                if (s.empty()) throw CLI::ValidationError("--screenshot wants a DIR");
                o.play.screenshotDir = s;
            },
            "save PNG screenshots (start, mid-run, end, pause) in DIR")
        ->type_name("DIR");
    play->add_option_function<std::string>(
            "--screenshot-at",
            [&o](const std::string& s) {
                // The `<=` gives a last, empty piece its turn, so a trailing comma is not passed
                // over. For "2,5" (size 3) the pieces are "2" at 0 and "5" at 2; with no further
                // comma the find result is cut down to the size, `at` becomes 4 and the loop ends.
                for (size_t at = 0; at <= s.size();) {
                    const size_t comma = std::min(s.find(',', at), s.size());
                    float t = 0;
                    if (!ParseNumber(s.substr(at, comma - at), t) || t < 0 || t > 1e7f)
                        throw CLI::ValidationError(
                            "--screenshot-at wants seconds T1,T2,..., not \"" + s + "\"");
                    o.play.screenshotTimes.push_back(t);
                    at = comma + 1;
                }
            },
            "with --screenshot: one more picture at each game time, as DIR/at-T.png")
        ->type_name("T1,T2,...");
    // The field is a plain float that starts at 0, so `--exit-after 0` gives the same Options as
    // leaving it out.
    AddNumber<float>(play, "--exit-after", o.play.exitAfter, 0.0f, 1e7f, "seconds", "S",
                     "quit after S seconds of game time");
    AddNumber<int>(play, "--benchmark-frames", o.play.benchmarkFrames, 0, 1'000'000'000,
                   "a frame count", "N", "run N frames as fast as possible, print the fps, quit");
    AddText(play, "--record", o.play.recordFile, "FILE",
            "write the run's pointer input as a script that simulate replays");
    AddText(play, "--trace", o.traceFile, "FILE",
            "write one JSON line per game step, as simulate --trace does");
    // Optional, unlike the other counts of play: 0 is a real choice here (the display's rate), so
    // it must differ from an option that was not given.
    AddNumber<int>(play, "--max-fps", o.play.maxFps, 0, 1000, "frames a second from 0 to 1000", "N",
                   "draw at most N frames a second (0: the display's rate); remembered");
    play->add_flag("--overview", o.play.overview,
                   "show the whole level from above, without the HUD (for layout pictures)");
    // Each item is a whole food item with its eighteen shapes: 5000 stay well under a GB.
    AddNumber<int>(play, "--pile", o.play.pile, 0, 5'000, "a count up to 5000", "N",
                   "every level starts with N food items on the runner's head (as if collected)");
    play->add_flag("--watch", o.play.watch,
                   "reload the level from its start when a content file changes (for level "
                   "designers)");
    play->add_flag("--mute", o.play.mute, "no sound this time (M mutes and unmutes for good)");
    play->add_flag("--verbose", o.play.verbose,
                   "note a missing audio device; log each sound effect");
    play->footer(
        std::string(
            "Opens the game in a window. Drag with the mouse (or a finger) to steer.\n"
            "Keys: Left/Right or A/D steer as a steady drag, Up, W or Space hold without\n"
            "steering; Esc or P pause, M sound on/off, [ and ] music volume, - and =\n"
            "effects volume, F11 full screen, Enter presses the shown NEXT LEVEL or TRY\n"
            "AGAIN. The game steps 1/60 s whatever the display's rate. The save (prefs.db,\n"
            "analytics.jsonl) is kept in --data-dir, else $XDG_DATA_HOME/gobble-run, else\n"
            "~/.local/share/gobble-run. The settings (sound, volumes, full screen, the\n"
            "frame cap) are kept in settings.json in $XDG_CONFIG_HOME/gobble-run, else\n"
            "~/.config/gobble-run.\n") +
        kExitCodes);

    CLI::App* sim = app->add_subcommand("simulate", "run headless and print a JSON summary");
    standard(sim);
    AddScene(sim, o, "go straight to scene N (default: launch as the game does)");
    // Left empty when absent, so that Parse can tell it from a given 0, work out the default from
    // seconds, and refuse it beside --seconds.
    AddNumber<long>(sim, "--frames", o.frames, 0L, kMaxFrames, "a frame count", "N",
                    "number of frames to run (default: 10 s worth)");
    AddNumber<double>(sim, "--seconds", o.seconds, 0.0, 1e6, "a number of seconds up to 1000000",
                      "S", "game time to run instead of a frame count");
    // The test uses kMaxStep from cli.h while the texts show kMaxStepText; they are separate
    // constants and must be changed together. The lower bound keeps dt above zero, which matters
    // because Parse divides by it.
    AddNumber<double>(sim, "--dt", o.dt, 1e-4, kMaxStep,
                      "a game step from 0.0001 to " + kMaxStepText + " seconds", "S",
                      "game step in seconds (default 1/60; at most " + kMaxStepText + ")");
    AddText(sim, "--input", o.inputFile, "FILE",
            "input script, a line each: '<frame> down|move <x> <y>', '<frame> up', "
            "'<frame> press <button>', '<frame> pause|resume|restart'")
        ->check([](const std::string& s) {
            // False for a missing path, a folder or a named pipe, and also when the lookup itself
            // fails, so all of these are refused before a run starts.
            std::error_code ec;
            return std::filesystem::is_regular_file(s, ec) ? std::string()
                                                           : s + " is not a readable file";
        });
    sim->add_flag("--bot", o.bot, "the built-in player steers instead of a script");
    AddText(sim, "--trace", o.traceFile, "FILE",
            "write one JSON line per frame: what was raised, the runner, the camera");
    AddDataDir(sim, o, "where the save lives (default: a fresh temporary one)");
    AddContent(sim, o);
    // The bounds span the whole type, so only text that ParseNumber refuses is an error. The
    // default of 1 comes from Options; Parse notes separately whether the option was typed.
    AddNumber<unsigned long long>(sim, "--seed", o.seed, 0ULL, ~0ULL, "a number", "N",
                                  "seed of the random source (default 1)");
    sim->footer(std::string("Runs the game headless, frame by frame, and prints one JSON line at "
                            "the end\n(scene, level, frames, outcome with outcomeAt, runEndedAt, "
                            "pileAtEnd, multiplier,\nstackHeight, score, runner). Without "
                            "--data-dir the run starts from a fresh\nsave in a temporary folder, "
                            "removed after it: no player's save is read or\nwritten.\n") +
                kExitCodes);

    CLI::App* rep = app->add_subcommand(
        "report", "play every level many times with human-like players; write where piles die");
    standard(rep);
    AddNumber<int>(rep, "--runs", o.runs, 1, 100'000, "a run count from 1 to 100000", "N",
                   "runs per level and skill level (default 100)");
    AddNumber<unsigned long long>(rep, "--seed", o.seed, 0ULL, ~0ULL, "a number", "S",
                                  "seed of the players' flaws and of the game (default 1)");
    // With required() and the refusal of empty text, a report that parses successfully has outDir
    // set.
    AddText(rep, "--out", o.outDir, "DIR", "the folder the report is written to (made if need be)")
        ->required()
        ->check(NotAFile);
    rep->add_option_function<std::string>(
           "--skills",
           [&o](const std::string& s) {
               o.skills.clear();
               // Same walk as for --screenshot-at. "novice," yields a second, empty piece, which
               // is none of the three names and is refused.
               for (size_t at = 0; at <= s.size();) {
                   const size_t comma = std::min(s.find(',', at), s.size());
                   const std::string name = s.substr(at, comma - at);
                   if (name != "novice" && name != "casual" && name != "expert")
                       throw CLI::ValidationError(
                           "--skills wants novice, casual or expert, comma separated, not \"" + s +
                           "\"");
                   // A repeated name is dropped and the order of first mention kept:
                   // "expert,novice,expert" becomes expert, novice.
                   if (std::find(o.skills.begin(), o.skills.end(), name) == o.skills.end())
                       o.skills.push_back(name);
                   at = comma + 1;
               }
           },
           "the skill levels to play (default novice,casual,expert)")
        ->type_name("LIST");
    AddScene(rep, o, "report on scene N only (default: every level)");
    // The smallest accepted value is 1, which keeps 0 free to mean that no count was given and one
    // worker per core is wanted.
    AddNumber<int>(rep, "--jobs", o.jobs, 1, 1024, "a worker count from 1 to 1024", "N",
                   "worker processes (default: one per core)");
    AddContent(rep, o);
    rep->footer(std::string("Plays each level --runs times with each skill level of the built-in\n"
                            "player given a person's flaws (a reaction delay, aim error, now and\n"
                            "then a wrong turn), headless and on all cores, and writes\n"
                            "DIR/report.md (one page, with a picture per level: DIR/level_NN.png)\n"
                            "and DIR/report.json. The same seed gives the same report, byte for\n"
                            "byte. Progress goes to stderr.\n") +
                kExitCodes);

    CLI::App* val = app->add_subcommand("validate", "check content files");
    standard(val);
    AddContent(val, o);
    // A positional option that collects any number of paths. Nothing is checked about them here,
    // and an empty list stands for the whole content.
    val->add_option("PATH", o.files, "content files or folders (default: the whole content)")
        ->type_name("");
    val->footer(std::string("Checks content files (scenes, prefabs, channels.json, scenes.json, "
                            "physics.json)\nand prints each problem as 'file: /json/pointer: "
                            "reason'. A folder stands for\nevery .json file in it.\n") +
                kExitCodes);
    return app;
}

// Must list the same names as the add_subcommand calls in BuildApp and the mapping in Parse. A
// command missing here is refused by Parse as unknown before CLI11 sees it. "help" is left out on
// purpose: Parse turns it into a flag.
bool IsCommand(const std::string& word) {
    return word == "play" || word == "simulate" || word == "validate" || word == "report";
}

// The edit distance between two words (insertions, deletions, substitutions; a swap of two
// neighbours counts as one), for naming the option a mistyped one was meant to be.
size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i characters of `a` and the first j of `b`, so the
    // answer ends up in the last cell.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    // Against an empty word the distance is the length: i deletions here, j insertions in the next
    // loop.
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            // In order: drop a character of `a`, insert one of `b`, or go on from both, which is
            // free when the characters match.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // The swap case needs two characters on each side. "--scnee" against "--scene" has
            // "ne" for "en" and so costs 1; without this step it would cost 2 substitutions.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// "unknown argument '--scnee' (did you mean --scene?)": CLI11 lists the words it did not
// expect, last first (it takes them that way), as one string. The first unknown option is the
// one to name (a value after it is its value); with no option among them, the first word.
std::string UnknownArgument(const std::string& listed, const CLI::App& command) {
    std::vector<std::string> words;
    for (size_t at = 0; at < listed.size();) {
        size_t space = std::min(listed.find(' ', at), listed.size());
        // Skips the empty stretch between two spaces in a row.
        if (space > at) words.push_back(listed.substr(at, space - at));
        at = space + 1;
    }
    std::reverse(words.begin(), words.end());
    if (words.empty()) return "unknown argument";
    std::string word = words[0];
    // A lone "-" does not count as an option, while "-5" does.
    for (const std::string& w : words)
        if (w.size() > 1 && w[0] == '-') {
            // "--scnee=3" is named as "--scnee"; with the value left on, the distance to "--scene"
            // would grow by two.
            word = w.substr(0, w.find('='));
            break;
        }
    std::string message = "unknown argument '" + word + "'";
    // Plain words and two-character ones such as "-x" are reported without a guess.
    if (word.size() < 3 || word[0] != '-') return message;
    std::string best;
    size_t bestDistance = 3;  // more than two edits away is not a typing slip
    // Only the long names of the command in use are compared, so the guess is an option this
    // command really takes. CLI11 keeps these names without dashes, hence the "--" put back on.
    for (const CLI::Option* opt : command.get_options())
        for (const std::string& name : opt->get_lnames()) {
            const size_t d = EditDistance(word, "--" + name);
            // Strictly less: among equally near names the first one registered wins.
            if (d < bestDistance) {
                bestDistance = d;
                best = "--" + name;
            }
        }
    return best.empty() ? message : message + " (did you mean " + best + "?)";
}

// One line: the message, and where to read about the options.
std::string UsageLine(const std::string& command, const std::string& message) {
    // For play the result reads: gobble play: unknown argument '--scnee' (did you mean --scene?)
    // (see 'gobble play --help').
    std::string where = command.empty() ? "gobble" : "gobble " + command;
    return where + ": " + message + " (see '" + where + " --help')";
}

}  // namespace

std::string HelpText(Command command) {
    // A throwaway target: BuildApp needs fields to bind to, but nothing is parsed here, so the
    // help comes out without running a callback.
    Options o;
    std::unique_ptr<CLI::App> app = BuildApp(o);
    switch (command) {
        case Command::Play:
            return app->get_subcommand("play")->help("gobble");
        case Command::Simulate:
            return app->get_subcommand("simulate")->help("gobble");
        case Command::Validate:
            return app->get_subcommand("validate")->help("gobble");
        case Command::Report:
            return app->get_subcommand("report")->help("gobble");
        // Help and Version have no subcommand, so both get the top-level text.
        default:
            return app->help();
    }
}

// Sets either `options` or `error`, never both; expected misuse comes back as text and does not
// escape as an exception.
ParseResult Parse(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    // `gobble` alone, or options only, means `gobble play ...`.
    if (args.empty() || (!IsCommand(args[0]) && !args[0].empty() && args[0][0] == '-' &&
                         args[0] != "-h" && args[0] != "--help" && args[0] != "--version"))
        args.insert(args.begin(), "play");
    // At least one word is present from here on, since an empty list became "play", so args[0] may
    // be read. `gobble help` now takes the same way as `gobble --help`.
    if (args[0] == "help") args[0] = "--help";
    const std::string command = IsCommand(args[0]) ? args[0] : "";
    // An empty first word lands here too: index 0 of an empty std::string reads as the null
    // character, which is not a dash, so it is reported as the unknown command ''.
    if (command.empty() && args[0][0] != '-')
        return {std::nullopt, UsageLine("", "unknown command '" + args[0] + "'")};

    Options o;
    // Only -h, --help and --version can still leave `command` empty, so Help is a placeholder that
    // the catch blocks below confirm or replace with Version.
    o.command = command == "play"       ? Command::Play
                : command == "simulate" ? Command::Simulate
                : command == "validate" ? Command::Validate
                : command == "report"   ? Command::Report
                                        : Command::Help;
    std::unique_ptr<CLI::App> app = BuildApp(o);
    // CLI11 takes the words last to first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // The callbacks fill `o` during this call. The handlers for help and version must stay
        // ahead of the one for ParseError, because CLI11 derives those exceptions from it and the
        // general handler would turn them into usage errors.
        app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        o.helpText = command.empty() ? app->help() : app->get_subcommand(command)->help("gobble");
        o.command = Command::Help;
        return {o, ""};
    } catch (const CLI::CallForAllHelp&) {
        o.helpText = app->help();
        o.command = Command::Help;
        return {o, ""};
    } catch (const CLI::CallForVersion&) {
        o.command = Command::Version;
        return {o, ""};
    } catch (const CLI::ParseError& e) {
        // ParseResult promises a single line, so trailing line ends are cut and inner ones become
        // spaces before the wording is matched below.
        std::string message = e.what();
        while (!message.empty() && message.back() == '\n') message.pop_back();
        for (char& c : message)
            if (c == '\n') c = ' ';
        // "--frames: 1 required N missing" -> "--frames needs a value (N)"
        if (size_t r = message.find(": 1 required ");
            r != std::string::npos && message.size() > 8 && message.ends_with(" missing"))
            message = message.substr(0, r) + " needs a value (" +
                      message.substr(r + 13, message.size() - 8 - (r + 13)) + ")";
        // This and its neighbours match CLI11's own English wording. Should the library word a
        // message differently, it simply passes through unchanged.
        if (size_t r = message.find(": At Most 1 required but received"); r != std::string::npos)
            message = message.substr(0, r) + " is given more than once";
        // CLI11 has a singular and a plural form. The text must start with one of them; what
        // follows is the list of words, which UnknownArgument searches for the one to name.
        for (const char* extras : {"The following argument was not expected: ",
                                   "The following arguments were not expected: "})
            if (message.rfind(extras, 0) == 0)
                message = UnknownArgument(message.substr(std::strlen(extras)),
                                          command.empty() ? *app : *app->get_subcommand(command));
        return {std::nullopt, UsageLine(command, message)};
    }
    // A replay starts with an empty head: a run with a pile would not replay to its end.
    if (o.command == Command::Play && o.play.recordFile && o.play.pile > 0)
        return {std::nullopt, UsageLine(command, "--record records runs without --pile")};
    // A recording replays one content from its start: a reload halfway would not replay.
    if (o.command == Command::Play && o.play.recordFile && o.play.watch)
        return {std::nullopt, UsageLine(command, "--record records runs without --watch")};
    // Tested after the parse like its neighbours, because a callback sees only its own value and
    // --screenshot may be typed after --screenshot-at.
    if (o.command == Command::Play && !o.play.screenshotTimes.empty() &&
        o.play.screenshotDir.empty())
        return {std::nullopt, UsageLine(command, "--screenshot-at wants --screenshot DIR too")};
    if (o.command == Command::Simulate) {
        const CLI::App* sim = app->get_subcommand("simulate");
        // The field alone cannot tell, since `--seed 1` equals the default; the count of uses can.
        // The same goes for --dt below.
        o.seedGiven = sim->count("--seed") > 0;
        o.dtGiven = sim->count("--dt") > 0;
        // Tests whether the options were given, not their values, so `--frames 0 --seconds 0` is
        // refused as well.
        if (o.frames && o.seconds)
            return {std::nullopt, UsageLine(command, "give --frames or --seconds, not both")};
        if (o.inputFile && o.bot)
            return {std::nullopt, UsageLine(command, "give --input or --bot, not both")};
        // Without either option the length is 10 s, which at the default step of 1/60 s is 600
        // frames.
        const double seconds = o.seconds ? *o.seconds : 10.0;
        // A given --frames was already limited by its range. Seconds need the step as well:
        // 1000000 s at 1/60 s are 60 million frames and pass, while at 0.0001 s they would be 10
        // billion, over the limit of 100 million.
        if (!o.frames && seconds / o.dt > double(kMaxFrames))
            return {std::nullopt,
                    UsageLine(command, "--seconds over --dt makes too many frames (at most " +
                                           std::to_string(kMaxFrames) + ")")};
    }
    return {o, ""};
}

}  // namespace gobble::app
