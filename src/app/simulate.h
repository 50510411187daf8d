#pragma once
#include "app/cli.h"

namespace gobble::app {
// `gobble simulate`: runs the game headless and prints a one-line JSON summary. Without
// --data-dir it runs on a fresh temporary data directory.
int Simulate(const Options& options);
// `gobble validate [PATH...]`: prints each problem; 2 if there is any. A folder stands for
// every .json file in it; no path, for the whole content folder.
int Validate(const Options& options);
}  // namespace gobble::app
