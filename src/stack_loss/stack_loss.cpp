/*
 * Enters this module's component types in the registry under their class names.
 */
#include "stack_loss/stack_loss.h"

namespace gobble {

void RegisterStackLossTypes(Registry& r) {
    r.Register<Unhinge>("Unhinge");
    r.Register<FallOff>("FallOff");
    r.Register<MouthAnimation>("MouthAnimation");
}

}  // namespace gobble
