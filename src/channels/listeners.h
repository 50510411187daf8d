/*
 * Generates one concrete listener class per channel kind from a single macro. Each class inherits
 * subscribing and forwarding from BaseGameEventListener and adds the description of its two
 * fields. The response type is ResponseList for every kind, so the base hands the channel a
 * pointer to the list, and a raise invokes it directly without passing through OnEventRaised.
 */
#pragma once
// The thirteen channel kinds with their listeners and response lists.
#include "channels/base_game_event.h"
#include "channels/base_game_event_listener.h"
#include "platform/scene/registry.h"

namespace gobble {

// The casts turn pointers to members of the base template, where both fields are declared, into
// pointers to members of the listener itself. Payload must be a single macro argument: a type with
// a bare comma in it would be split in two, so Dictionary goes in by its alias.
#define GOBBLE_CHANNEL_KIND(Name, Payload)                                                      \
    using Name##Response = ResponseList;                                                        \
    class Name##Listener : public BaseGameEventListener<Payload, Name##Event, Name##Response> { \
      public:                                                                                   \
        static void Describe(TypeInfo<Name##Listener>& t) {                                     \
            t.Field("gameEvent",                                                                \
                    static_cast<Name##Event * Name##Listener::*>(&Name##Listener::gameEvent));  \
            t.Field("response",                                                                 \
                    static_cast<ResponseList Name##Listener::*>(&Name##Listener::response));    \
            t.Relays("gameEvent", "response");                                                  \
        }                                                                                       \
    };

GOBBLE_CHANNEL_KIND(Void, Void)
GOBBLE_CHANNEL_KIND(Bool, bool)
GOBBLE_CHANNEL_KIND(Int, int)
GOBBLE_CHANNEL_KIND(Float, float)
GOBBLE_CHANNEL_KIND(String, std::string)
GOBBLE_CHANNEL_KIND(Vector2, Vec2)
GOBBLE_CHANNEL_KIND(Vector3, Vec3)
GOBBLE_CHANNEL_KIND(Transform, Transform*)
GOBBLE_CHANNEL_KIND(Sprite, const Sprite*)
GOBBLE_CHANNEL_KIND(SceneObject, SceneObject*)
GOBBLE_CHANNEL_KIND(SceneObjectList, std::vector<SceneObject*>)
GOBBLE_CHANNEL_KIND(StringList, std::vector<std::string>)
GOBBLE_CHANNEL_KIND(Dictionary, Dictionary)

#undef GOBBLE_CHANNEL_KIND

// Registers the channel kinds (as assets, "VoidEvent" ...) and the listeners.
void RegisterChannelTypes(Registry& r);

}  // namespace gobble
