/*
 * Enters each channel kind in the registry as a pair, the event as an asset and its listener as a
 * component, and then the timer that raises int events.
 */
#include "channels/listeners.h"

#include "channels/int_event_timer.h"

namespace gobble {

void RegisterChannelTypes(Registry& r) {
// For Int this registers IntEvent as "IntEvent" and IntListener as "IntListener".
#define GOBBLE_REGISTER_KIND(Name)               \
    r.RegisterAsset<Name##Event>(#Name "Event"); \
    r.Register<Name##Listener>(#Name "Listener");
    GOBBLE_REGISTER_KIND(Void)
    GOBBLE_REGISTER_KIND(Bool)
    GOBBLE_REGISTER_KIND(Int)
    GOBBLE_REGISTER_KIND(Float)
    GOBBLE_REGISTER_KIND(String)
    GOBBLE_REGISTER_KIND(Vector2)
    GOBBLE_REGISTER_KIND(Vector3)
    GOBBLE_REGISTER_KIND(Transform)
    GOBBLE_REGISTER_KIND(Sprite)
    GOBBLE_REGISTER_KIND(SceneObject)
    GOBBLE_REGISTER_KIND(SceneObjectList)
    GOBBLE_REGISTER_KIND(StringList)
    GOBBLE_REGISTER_KIND(Dictionary)
#undef GOBBLE_REGISTER_KIND
    r.Register<IntEventTimer>("IntEventTimer");
}

}  // namespace gobble
