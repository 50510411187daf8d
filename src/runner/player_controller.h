#pragma once
#include <cstdint>
#include <string>

#include "channels/listeners.h"
#include "pile/pile_holder.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

namespace gobble {

// The runner. The run begins with the first sideways drag; from then on the runner moves
// forward along world z at a speed that eases up while a finger is down and eases down once it
// is lifted, and sideways at a smoothed speed that follows the horizontal drag. Every frame it
// turns the sideways distance into a sway amplitude for the pile on its head and announces the
// pile's height. It also holds the pile, the sauce bookkeeping and the channels through which
// the finish and failure are announced.
class PlayerController : public PileHolder {
  public:
    // ---- movement ----
    VoidEvent* GameStarted = nullptr;  // raised once, when the run begins
    Ref<SceneObject> playerMain;       // the body that is moved; carries the rigid body
    float playerForwardSpeed = 0;      // cruising speed while a finger is down
    float playerSpeed = 0;             // current speed; world units per second = speed x 10
    float desiredPlayerSpeed = 0;      // playerForwardSpeed while pressed, 0 after release
    Ref<RigidBody> rBody;              // playerMain's body, looked up when created
    bool gameOver = false;             // the run is over: no more own motion
    bool canMove = false;              // false until the first sideways drag
    float deltaX = 0;                  // sideways speed, world units per second (+x)
    float desiredDeltaX = 0;           // 1.5 x last horizontal drag in px, 0 after release
    Vec3 currentPosition{0, 0, 0};     // playerMain before this frame's motion
    Vec3 finalPosition{0, 0, 0};       // playerMain after this frame's motion

    // ---- sauce ----
    std::string activeSauceImage;                  // the sauce asked for; empty until announced
    std::string sauceCollected;                    // the bottle collected
    StringEvent* CorrectSauceCollected = nullptr;  // the verdict, "yes" or "no"

    // ---- pile and sway ----
    Ref<SceneObject> stack;                // the container on the head; its children are the pile
    IntEvent* StackHeight = nullptr;       // raised every frame of the run with stackHeight
    float heightAmplitudeSensitivity = 0;  // exponent: how the sway grows with the pile
    float curviness = 0;
    float stackSwayLimit = 0;  // sway amplitude per world unit of sideways motion in a frame
    float heightCurvinessFactor = 0;
    float stackSwayFlexibility = 0;
    float wiggliness = 0;
    float displacementRotationRatio = 0;
    float restorePositionIntensity = 0;
    float restoreRotationIntensity = 0;
    float fallOffThreshold = 0;
    float thresholdSensitivity = 0;
    float amplitude = 0;  // the sway amplitude of the last moving frame
    Ref<SceneObject> bottomMostItemOnHead;
    Ref<SceneObject> topmostItemOnHead;
    Ref<SceneObject> fallenOffItems;
    VoidEvent* ItemFalling = nullptr;

    // ---- the eaters' mouths, mouth 1 first ----
    // The level data names each: mouth1 ... mouth5 and mouth1Stack ... mouth5Stack.
    Ref<SceneObject> mouths[FinishArea::kMouths];       // the point each mouth eats at
    Ref<SceneObject> mouthStacks[FinishArea::kMouths];  // where its share of the pile is piled

    // ---- finish and failure ----
    VoidEvent* ReachedFinalMultiplier = nullptr;
    IntEvent* MultiplierImage = nullptr;
    IntEvent* EaterMultiplier = nullptr;
    IntEvent* OpenEaterMouth = nullptr;
    int stackHeight = 0;  // the pile's height, counted at the start of every frame step
    VoidEvent* LevelComplete = nullptr;
    VoidEvent* LevelFailed = nullptr;

    void Awake() override;
    void Update(float dt) override;

    // Touch responses.
    void StartedTouching();
    void ScreenTouchDelta(Vec3 delta);
    void StoppedTouching(Vec3 delta);

    // The displacement of the last moving frame (not divided by the frame time).
    Vec3 GetPlayerVelocity() const override;

    // Sauce: the requested sauce is named; a bottle was collected and is judged.
    void NameOfActiveSauce(const std::string& name);
    void SauceItemCollected(const std::string& name);

    // Sways the pile by `amplitude`; run every moving frame while the pile is not empty.
    void DisplaceStackItems(float amplitude);

    // ---- the pile (player_controller_stack.cpp) ----
    // Places `item` on top of the pile and equips it with its link, sway and unhinge parts.
    void AddItemOnHead(SceneObject& item);
    // Re-reads the top item from the container (both ends empty when the pile is).
    void UpdateTopMostItemOnHead() override;
    // Re-seats the pile on the head if its former bottom item left, then re-reads the bottom.
    void UpdateBottomMostItemOnHead() override;
    // Slides the whole pile so that its bottom item rests at local height 0.1.
    void UpdateBottomMostItemPosition();

    // What the pile's parts read of the runner: `stack`, `fallenOffItems`, and at the finish
    // the mouths with their anchors and the finish channels.
    SceneObject* PileContainer() const override { return stack.get(); }
    SceneObject* FallenContainer() const override { return fallenOffItems.get(); }
    FinishArea Finish() const override;

    // Smoothing sequences alive (each moves deltaX once per frame toward desiredDeltaX).
    int64_t smoothingSequenceCount() const;

    static void Describe(TypeInfo<PlayerController>& t);

  private:
    static bool LeftTheWorld(Vec3 position);
    void AddSmoothingSequence();
    Sequence SmoothDeltaSteps();
    void StepSmoothing();

    // Every ScreenTouchDelta starts a smoothing sequence that, until it finds deltaX equal to
    // desiredDeltaX, moves deltaX 1 % of the way there once per frame after all per-frame
    // steps. Once deltaX has left 0 they practically never end, so they are kept as a count
    // and one long-lived sequence makes all their steps of a frame.
    int64_t smoothing_ = 0;
    uint64_t smoothingStartFrame_ = 0;  // frame in which smoothingStartedThen_ were added
    int64_t smoothingStartedThen_ = 0;  // they take their next step one frame later
    SequenceHandle smoothingSteps_;
};

}  // namespace gobble
