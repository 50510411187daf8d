#pragma once
#include "channels/base_game_event.h"
#include "platform/scene/scene.h"

namespace gobble {

// The eaters at the finish a pile is fed to, mouth 1 first: each mouth's point and the anchor
// its share gathers on (nullptr where the scene left one out), and the channels on which the
// feeding is announced (nullptr: not announced).
struct FinishArea {
    static constexpr int kMouths = 5;
    SceneObject* mouths[kMouths] = {};
    SceneObject* anchors[kMouths] = {};
    IntEvent* OpenEaterMouth = nullptr;           // mouth k opens for its share
    IntEvent* MultiplierImage = nullptr;          // mouth k's share is sent to it
    IntEvent* EaterMultiplier = nullptr;          // mouth k starts eating its share
    VoidEvent* ReachedFinalMultiplier = nullptr;  // the last mouth to be fed is known
    VoidEvent* LevelComplete = nullptr;
};

// Whoever carries a pile, as the pile's own parts see it (the runner is the one there is). An
// item knocked off is thrown with the holder's motion and put under its container for fallen
// items; once items have left, the holder re-reads the pile's ends; at the finish the pile is
// fed to the holder's eaters.
class PileHolder : public Component {
  public:
    // The container whose children are the pile, bottom item first.
    virtual SceneObject* PileContainer() const = 0;
    // Where knocked-off items go; nullptr puts them at the scene's top level.
    virtual SceneObject* FallenContainer() const = 0;
    // The holder's displacement in its last moving frame (not divided by the frame time).
    virtual Vec3 GetPlayerVelocity() const = 0;
    // Re-reads the top item (items left from some height up).
    virtual void UpdateTopMostItemOnHead() = 0;
    // Re-seats the pile if its former bottom item left, then re-reads the bottom.
    virtual void UpdateBottomMostItemOnHead() = 0;
    // The eaters as they stand now (the finale asks at each of its steps).
    virtual FinishArea Finish() const = 0;
};

}  // namespace gobble
