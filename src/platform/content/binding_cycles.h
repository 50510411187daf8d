#pragma once
// Bindings that would raise themselves: a button whose click response clicks it, a listener
// whose response sets off the channel it listens to. At run time such a raise recurses until
// the depth guard drops it; the loader reports the cycles it can see, following what each
// operation sets off (OperationInfo::fires) and what each listener relays
// (TypeDescriptor::relays).
#include <vector>

#include "platform/content/content_files.h"
#include "platform/scene/registry.h"

namespace gobble {
class SceneObject;
}

namespace gobble::content {

// Adds a problem at `scene` for each cycle of bindings among the components of `roots` and
// everything below them (a few at most).
void CheckBindingCycles(const std::vector<SceneObject*>& roots, const Registry& registry,
                        const Loc& scene, std::vector<Problem>& problems);

}  // namespace gobble::content
