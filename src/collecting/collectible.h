#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// A food item. Its children are eighteen alternative shapes, at most one shown at a time: ten
// track shapes and eight stack shapes. On the track it spins and pulses; once collected it
// swaps its track shape for the matching stack shape with a shrink and a bounce and rides on
// the pile, handing hazard contacts to its Unhinge. At a mouth it hides once it has sunk to
// the mouth's height.
class Collectible : public Component {
  public:
    // Which track shape is shown: the first true one wins; none true draws one at random.
    bool fruitON = false;
    bool fruit1ON = false;
    bool fruit2ON = false;
    bool burgerBottomON = false;
    bool burgerTopON = false;
    bool cheeseON = false;
    bool lettuceON = false;
    bool onionON = false;
    bool pattyON = false;
    bool tomatoON = false;
    // The shape hidden at the mouth: the one visible on the pile.
    Ref<SceneObject> activeCollectible;
    // Track shapes.
    Ref<SceneObject> fruit;
    Ref<SceneObject> fruit1;
    Ref<SceneObject> fruit2;
    Ref<SceneObject> burgerBottom;
    Ref<SceneObject> burgerTop;
    Ref<SceneObject> cheese;
    Ref<SceneObject> lettuce;
    Ref<SceneObject> onion;
    Ref<SceneObject> patty;
    Ref<SceneObject> tomato;
    // Stack shapes.
    Ref<SceneObject> slicedFruit;
    Ref<SceneObject> slicedFruit1;
    Ref<SceneObject> slicedFruit2;
    Ref<SceneObject> meltedCheese;
    Ref<SceneObject> slicedLettuce;
    Ref<SceneObject> slicedOnion;
    Ref<SceneObject> cookedPatty;
    Ref<SceneObject> slicedTomato;

    bool isCollided = false;  // collected by the runner
    bool isUnhinged = false;  // being knocked off, or knocked off: obstacles no longer count
    bool playerCollided = false;
    Ref<Transform> mouth;    // the eater's mouth point the item sinks towards
    bool disappear = false;  // set by StartDisappearing, which also wakes the per-frame step

    void Start() override;
    void Update(float dt) override;
    void OnTriggerEnter(Collider& other) override;

    // Once: stops the idle motion and starts the change of shape.
    void PlayerIsCollided();
    void ItemAddedOnHead();
    void StartDisappearing(Transform* mouth);
    void ShapeOfItemCcollected();
    Sequence StackAnimation(Ref<SceneObject> item1, Ref<SceneObject> item2, bool conversion);

    static void Describe(TypeInfo<Collectible>& t);

  private:
    void Show(const Ref<SceneObject>& trackShape, const Ref<SceneObject>& stackShape);
};

}  // namespace gobble
