#pragma once
#include "pile/pile_exit.h"
#include "pile/pile_holder.h"
#include "platform/scene/scene.h"

namespace gobble {

class RigidBody;

// An item's way off the pile. Every frame it tests whether the item has swayed too far from
// the pile's axis for its height; hazards call it to knock off the item with every item above
// it or below it, or to hand the item and those above it to stealing hands. A knocked-off item
// becomes a free rigid body thrown backwards and down, tumbles and is destroyed 2 s later; the
// pile closes over the gap. On the bottom item it also runs the finale: the pile is shared out
// to the five mouths, each share sent to its eater and eaten (unhinge_finale.cpp).
class Unhinge : public PileExit {
  public:
    Ref<PileHolder> playerController;     // the runner this item's pile sits on
    float fallOffThreshold = 0;           // scale of the sway allowance
    float thresholdSensitivity = 1;       // exponent applied to the item's height
    bool collidedWithObject = false;      // recorded, read by nothing
    bool levelFinished = false;           // set on the way to a mouth: no more sway test
    bool finalMultiplierReached = false;  // state of the finale
    Vec3 torque{0, 0, 0};                 // the torque last given to a thrown item

    void Init(PileHolder* playerController, float thresholdSensitivity, float fallOffThreshold);

    void Update(float dt) override;

    // Knocks off this item and every item above it.
    void UnhingeItem() override;
    void ForceUnhinge();
    // Knocks off this item and every item below it.
    void UnhingeBelowItem() override;
    // Moves this item and every item above it under `stolenStack`.
    void StealingFood(SceneObject* stolenStack) override;
    void CollisionWithOject(bool a);
    // Starts feeding the pile to the mouths; run on the bottom item at the finish line. Does
    // nothing when this item has no link component.
    void FoodMouth();

    static void Describe(TypeInfo<Unhinge>& t);

  private:
    void UnhingeCore(SceneObject& item, Vec3 playerVelocity);
    void UnhingeBelowCore(SceneObject& item, Vec3 playerVelocity);
    void StealingFoodCore(SceneObject& item, SceneObject* stolenStack);

    // ---- the finale (unhinge_finale.cpp) ----
    // Shares the pile out, mouth 1 first, until the final mouth is known.
    Sequence ShiftingFood(Ref<SceneObject> mouth);
    // Moves one item onto a mouth stack: it slides over the anchor, keeping its height.
    void FoodMouthCore(SceneObject& item, SceneObject& mouthStack);
    // Sends a mouth stack to its eater's mouth and starts eating it.
    void ShiftFood(SceneObject& foodStack, Transform& eaterMouth, int multiplier);
    // Bounces the share, hands it to the eater and sinks it into the mouth; after the final
    // mouth is known, completes the level 6 s later.
    Sequence ShrinkAndEatFood(Ref<SceneObject> foodStack, Ref<Transform> mouth, int multiplier);
    void StackBounce(SceneObject& mouthStack);
    // Tells every item of a mouth stack to hide once it has sunk to the mouth's height.
    void StackDisapperaing(SceneObject& foodStack, Transform& mouth);
    // Walks the chain up from `item`, moving each item onto `mouthStack`.
    void MoveChain(SceneObject* item, SceneObject& mouthStack);
    // The final mouth is known: announces it and sends its share.
    void FinalMouth(int multiplier);
    // Gives `item` a rigid body to throw (the one it has, or a new one with default settings).
    static RigidBody& BodyOf(SceneObject& item);
    // Removes the Unhinge of `item` at the end of the frame; until then it does nothing more.
    void Retire(SceneObject& item);
    Vec3 PlayerVelocity() const;

    // Set once this component has handed its item off the pile: its removal is due at the end
    // of the frame, and until then neither the sway test nor a second hazard may act on it.
    bool leaving_ = false;
};

}  // namespace gobble
