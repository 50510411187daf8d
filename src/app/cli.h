#pragma once
// The command line: parsing and help texts. Exit codes: 0 success, 1 runtime failure,
// 2 bad usage or bad content.
#include <optional>
#include <string>
#include <vector>

namespace gobble::app {

enum class Command { Play, Simulate, Validate, Help, Version };

struct Options {
    Command command = Command::Play;
    std::optional<int> scene;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    // play: the desktop player's own options, checked by the player
    std::vector<std::string> playArgs;
    // simulate
    std::optional<long> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;
    std::optional<std::string> inputFile;
    bool bot = false;
    unsigned long long seed = 1;
    // validate
    std::vector<std::string> files;
    // help for this command
    Command helpFor = Command::Help;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

ParseResult Parse(const std::vector<std::string>& args);
std::string HelpText(Command command);

}  // namespace gobble::app
