#pragma once
#include "app/cli.h"

namespace gobble::app {
// `gobble simulate`: runs the game headless and prints a one-line JSON summary.
int Simulate(const Options& options);
// `gobble validate FILE...`: prints each problem; 2 if there is any.
int Validate(const Options& options);
}  // namespace gobble::app
