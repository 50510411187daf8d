#pragma once
// Binds `channel` to `operation` of `target` through a new listener of kind L on `on`, as the
// scene data would. Set it up inside a batch (or before the object comes alive): a listener
// subscribes when it comes alive.
#include "channels/listeners.h"
#include "platform/scene/scene.h"

namespace gobble::testing {

template <class L, class E>
L& BindListener(SceneObject& on, E& channel, Component& target, const char* operation) {
    L& l = on.AddComponent<L>();
    l.gameEvent = &channel;
    l.response.Add(target, operation);
    return l;
}

}  // namespace gobble::testing
