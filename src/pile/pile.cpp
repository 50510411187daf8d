/*
 * Registers the pile's two component types, each under its class name.
 */
#include "pile/pile.h"

namespace gobble {

void RegisterPileTypes(Registry& r) {
    r.Register<StackItem>("StackItem");
    r.Register<RestorePosition>("RestorePosition");
}

}  // namespace gobble
