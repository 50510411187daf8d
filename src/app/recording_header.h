#pragma once
// What a recording (`play --record FILE`) says about its run in its opening comment lines
// (`# scene: 1`, `# seed: 1`, `# frame time: 0.016666668`, `# frames: 1234`), so that
// `simulate --input FILE` replays it as it was played without being told again. Plain input
// scripts have no such lines and give nothing.
#include <optional>
#include <string>
#include <vector>

#include "app/cli.h"

namespace gobble::app {

struct RecordingHeader {
    std::optional<int> scene;
    std::optional<unsigned long long> seed;
    std::optional<double> frameTime;
    std::optional<long> frames;
};

// Reads the comment lines at the top of `path` (at most the first 64 KiB). A value that is not
// a number in the range the command line takes is left out.
RecordingHeader ReadRecordingHeader(const std::string& path);

// Fills what the command line did not give (the scene, --seed, --dt, and --frames unless
// --seconds was given) from `header`; returns what was taken, as "scene 1", "seed 1",
// "frame time 0.016666668", "1234 frames".
std::vector<std::string> TakeFromHeader(const RecordingHeader& header, Options& options);

}  // namespace gobble::app
