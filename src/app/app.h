#pragma once
#include "app/cli.h"

namespace gobble::app {
// Runs a parsed command; returns the process exit code.
int Run(const Options& options);
}  // namespace gobble::app
