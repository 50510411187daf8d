#pragma once
// The command line: one set of options per command, parsed by CLI11, and the help texts.
#include <optional>
#include <string>
#include <vector>

namespace gobble::app {

// What the process exits with. Scripts depend on these: tools/play falls back to a headless
// run on kExitNoDisplay only.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;    // something went wrong while running
inline constexpr int kExitUsage = 2;      // bad arguments or bad content
inline constexpr int kExitNoDisplay = 3;  // `play`: no display to open a window on
inline constexpr int kExitBusy = 4;       // another gobble is running on the same data dir

// The longest run `simulate` takes, in frames.
inline constexpr long kMaxFrames = 100'000'000;
// The longest game step (`--dt`) the game takes soundly (cli.cpp says why).
inline constexpr double kMaxStep = 0.1;

enum class Command { Play, Simulate, Validate, Report, Help, Version };

// The desktop player's own options (`gobble play`).
struct PlaySettings {
    int width = 540;  // window size in screen pixels
    int height = 960;
    bool sizeGiven = false;  // --size: a window of that size even where full screen is remembered
    bool autoplay = false;
    std::string screenshotDir;
    std::vector<float> screenshotTimes;  // --screenshot-at: game times for one picture each
    float exitAfter = 0;
    int benchmarkFrames = 0;
    int pile = 0;           // food items on the runner's head when each level starts
    bool mute = false;      // no sound this launch (the M key's stored choice is kept)
    bool verbose = false;   // notes on stderr (no audio device) and the effect log on stdout
    bool overview = false;  // the whole level from above, for pictures of its layout
    std::optional<std::string> recordFile;  // write the run's pointer input here
    std::optional<int> maxFps;              // --max-fps: the drawing's cap, 0 the display's rate
    bool watch = false;                     // reload the level when the content folder changes
};

struct Options {
    Command command = Command::Play;
    std::optional<int> scene;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    // play
    PlaySettings play;
    // simulate
    std::optional<long> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;
    std::optional<std::string> inputFile;
    bool bot = false;
    std::optional<std::string> traceFile;  // one JSON line per game step (simulate and play)
    unsigned long long seed = 1;
    // Whether the command line gave --seed and --dt (else a recording's header may give them).
    bool seedGiven = false;
    bool dtGiven = false;
    // report
    int runs = 100;                     // runs per level and skill level
    std::optional<std::string> outDir;  // where the page, its pictures and the JSON go
    std::vector<std::string> skills;    // skill levels to play; none means all of them
    int jobs = 0;                       // worker processes; 0: one per core
    // validate: files or folders; none means the whole content folder
    std::vector<std::string> files;
    // Help: the text to print
    std::string helpText;
};

struct ParseResult {
    std::optional<Options> options;
    // When options is empty: one line naming the command and its --help, to print on stderr
    // before exiting with kExitUsage.
    std::string error;
};

// `args` are the words after the program name. Without a command (or with options only) the
// command is `play`.
ParseResult Parse(const std::vector<std::string>& args);
// The --help text of a command (Command::Help: the overview of every command).
std::string HelpText(Command command);

}  // namespace gobble::app
