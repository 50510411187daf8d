/*
 * Takes a food item from its first frame to the mouth. Start shows one track shape, notes in
 * activeCollectible the shape that will stand for it on the pile, and leaves the item idling with
 * its per-frame step paused. PlayerIsCollided ends the idle motion and picks the change to play
 * from the track shape that is active, as a sequence that outlasts the call. StartDisappearing
 * wakes Update, which hides the noted shape at the mouth. Hazard contacts share the isUnhinged
 * latch with HazardContact.
 */
#include "collecting/collectible.h"

#include "collecting/item_motion.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace gobble {
// The burger bottom's model is authored a hundredth of its size.
static constexpr float kBurgerBottomScale = 100.0f;

// The stack shape is only remembered here, for Update to hide at the mouth; for items that change
// shape, StackAnimation is what shows it.
void Collectible::Show(const Ref<SceneObject>& trackShape, const Ref<SceneObject>& stackShape) {
    if (SceneObject* shape = trackShape.get()) shape->SetActive(true);
    activeCollectible = stackShape;
}

void Collectible::Start() {
    struct Choice {
        bool Collectible::*flag;
        Ref<SceneObject> Collectible::*track;
        Ref<SceneObject> Collectible::*onStack;  // the shape seen on the pile
    };
    // Row order matters twice: the first flagged row wins, so fruitON together with cheeseON shows
    // the fruit, and kRandomPicks refers to rows by index, so adding or moving a row means
    // renumbering it. The burger parts look the same on the track and on the pile, so they name
    // one shape twice.
    static constexpr Choice kChoices[] = {
        {&Collectible::fruitON, &Collectible::fruit, &Collectible::slicedFruit},
        {&Collectible::fruit1ON, &Collectible::fruit1, &Collectible::slicedFruit1},
        {&Collectible::fruit2ON, &Collectible::fruit2, &Collectible::slicedFruit2},
        {&Collectible::burgerBottomON, &Collectible::burgerBottom, &Collectible::burgerBottom},
        {&Collectible::burgerTopON, &Collectible::burgerTop, &Collectible::burgerTop},
        {&Collectible::cheeseON, &Collectible::cheese, &Collectible::meltedCheese},
        {&Collectible::lettuceON, &Collectible::lettuce, &Collectible::slicedLettuce},
        {&Collectible::onionON, &Collectible::onion, &Collectible::slicedOnion},
        {&Collectible::pattyON, &Collectible::patty, &Collectible::cookedPatty},
        {&Collectible::tomatoON, &Collectible::tomato, &Collectible::slicedTomato},
    };
    // What an unflagged item may be: never a fruit, never lettuce.
    static constexpr int kRandomPicks[] = {3, 4, 5, 7, 8, 9};

    bool chosen = false;
    for (const Choice& c : kChoices) {
        if (this->*c.flag) {
            Show(this->*c.track, this->*c.onStack);
            chosen = true;
            break;
        }
    }
    if (!chosen) {
        // The 6 is the length of kRandomPicks and has to follow it. A draw of 3 gives row 7, the
        // onion.
        const Choice& c = kChoices[kRandomPicks[engine().random().Range(0, 6)]];
        Show(this->*c.track, this->*c.onStack);
    }
    // The tweens run on the whole item, not on the shape, which lets PlayerIsCollided stop them
    // without touching a shape's own tweens.
    StartIdleMotion(object());
    // Nothing to do each frame until the item is on its way into a mouth.
    SetUpdatePaused(!disappear);
}

// Switches off the shape only; the item object itself stays active.
void Collectible::Update(float dt) {
    if (disappear && SunkToMouth(transform(), mouth.get()))
        if (SceneObject* shape = activeCollectible.get()) shape->SetActive(false);
}

// isUnhinged goes by reference, so the first obstacle sets it here for good. A collider with none
// of the hazard tags has no effect.
void Collectible::OnTriggerEnter(Collider& other) {
    HazardContact(object(), isUnhinged, other.object(), /*pulse=*/true);
}

void Collectible::PlayerIsCollided() {
    if (playerCollided) return;
    playerCollided = true;
    // The pulse drives the same scale that Bounce punches later, so it has to end first.
    tween::StopAll(object());  // the idle spin and pulse; the shapes' own tweens go on
    ShapeOfItemCcollected();
}

void Collectible::ItemAddedOnHead() {}

// Unpausing is needed because Start normally paused Update. If this runs before Start, the flag
// makes Start leave Update running. With a null mouthPoint the shape is never hidden.
void Collectible::StartDisappearing(Transform* mouthPoint) {
    mouth = mouthPoint;
    disappear = true;
    SetUpdatePaused(false);
}

// Goes by the track shape that is active, not by the flags, because an item drawn at random has no
// flag set.
void Collectible::ShapeOfItemCcollected() {
    struct Conversion {
        Ref<SceneObject> Collectible::*track;
        Ref<SceneObject> Collectible::*onStack;
    };
    static constexpr Conversion kConversions[] = {
        {&Collectible::fruit, &Collectible::slicedFruit},
        {&Collectible::fruit1, &Collectible::slicedFruit1},
        {&Collectible::fruit2, &Collectible::slicedFruit2},
        {&Collectible::cheese, &Collectible::meltedCheese},
        {&Collectible::lettuce, &Collectible::slicedLettuce},
        {&Collectible::onion, &Collectible::slicedOnion},
        {&Collectible::patty, &Collectible::cookedPatty},
        {&Collectible::tomato, &Collectible::slicedTomato},
    };
    for (const Conversion& c : kConversions) {
        const SceneObject* shape = (this->*c.track).get();
        if (shape && shape->activeSelf()) {
            StartSequence(StackAnimation(this->*c.track, this->*c.onStack, true));
            return;
        }
    }
    // The burger parts keep their shape; they only start casting shadows on the pile.
    if (SceneObject* bottom = burgerBottom.get(); bottom && bottom->activeSelf()) {
        bottom->transform().SetLocalScale(Vec3(kBurgerBottomScale));
        if (auto* mesh = bottom->GetComponent<MeshRenderer>()) mesh->castShadows = true;
    } else if (SceneObject* top = burgerTop.get(); top && top->activeSelf()) {
        top->transform().SetLocalScale(Vec3(1));
        if (auto* mesh = top->GetComponent<MeshRenderer>()) mesh->castShadows = true;  // merged
        for (Transform* part : top->transform().children())
            if (auto* mesh = part->object().GetComponent<MeshRenderer>()) mesh->castShadows = true;
    }
    // With nothing to swap, the sequence only waits and bounces, so a burger part bounces as long
    // after pickup as other food.
    StartSequence(StackAnimation(nullptr, nullptr, false));
}

// The Refs are taken by value because the sequence resumes after its caller has returned, when
// references to temporaries such as the nullptr arguments would dangle. Each is looked up again
// after the wait, since its object may be gone by then.
Sequence Collectible::StackAnimation(Ref<SceneObject> item1, Ref<SceneObject> item2,
                                     bool conversion) {
    if (conversion) {
        if (SceneObject* shape = item1.get()) ShrinkShape(*shape);
    }
    // As long as the shrink, so the track shape is switched off when it has reached nothing and
    // the swap does not show as a jump.
    co_await Wait(kPickupShrinkSeconds);
    if (conversion) {
        if (SceneObject* shape = item1.get()) shape->SetActive(false);
        if (SceneObject* shape = item2.get()) shape->SetActive(true);
    }
    Bounce(object());
}

void Collectible::Describe(TypeInfo<Collectible>& t) {
    t.Field("fruitON", &Collectible::fruitON);
    t.Field("fruit1ON", &Collectible::fruit1ON);
    t.Field("fruit2ON", &Collectible::fruit2ON);
    t.Field("burgerBottomON", &Collectible::burgerBottomON);
    t.Field("burgerTopON", &Collectible::burgerTopON);
    t.Field("cheeseON", &Collectible::cheeseON);
    t.Field("lettuceON", &Collectible::lettuceON);
    t.Field("onionON", &Collectible::onionON);
    t.Field("pattyON", &Collectible::pattyON);
    t.Field("tomatoON", &Collectible::tomatoON);
    t.Field("fruit", &Collectible::fruit, Required);
    t.Field("fruit1", &Collectible::fruit1, Required);
    t.Field("fruit2", &Collectible::fruit2, Required);
    t.Field("burgerBottom", &Collectible::burgerBottom, Required);
    t.Field("burgerTop", &Collectible::burgerTop, Required);
    t.Field("cheese", &Collectible::cheese, Required);
    t.Field("lettuce", &Collectible::lettuce, Required);
    t.Field("onion", &Collectible::onion, Required);
    t.Field("patty", &Collectible::patty, Required);
    t.Field("tomato", &Collectible::tomato, Required);
    t.Field("slicedFruit", &Collectible::slicedFruit, Required);
    t.Field("slicedFruit1", &Collectible::slicedFruit1, Required);
    t.Field("slicedFruit2", &Collectible::slicedFruit2, Required);
    t.Field("meltedCheese", &Collectible::meltedCheese, Required);
    t.Field("slicedLettuce", &Collectible::slicedLettuce, Required);
    t.Field("slicedOnion", &Collectible::slicedOnion, Required);
    t.Field("cookedPatty", &Collectible::cookedPatty, Required);
    t.Field("slicedTomato", &Collectible::slicedTomato, Required);
    t.Operation<&Collectible::PlayerIsCollided>("PlayerIsCollided");
    t.Operation<&Collectible::ItemAddedOnHead>("ItemAddedOnHead");
    t.Operation<&Collectible::StartDisappearing>("StartDisappearing");
}

}  // namespace gobble
