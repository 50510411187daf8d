/*
 * Gives the registry the runner's four component types, each under its own class name.
 */
#include "runner/runner.h"

namespace gobble {

void RegisterRunnerTypes(Registry& r) {
    r.Register<TouchDetection>("TouchDetection");
    r.Register<PlayerController>("PlayerController");
    r.Register<CollectItem>("CollectItem");
    r.Register<SteerHint>("SteerHint");
}

}  // namespace gobble
