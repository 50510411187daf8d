#include "stack_loss/unhinge.h"

#include <algorithm>
#include <cmath>

#include "channels/tags.h"
#include "collecting/collectible.h"
#include "collecting/sauce_item.h"
#include "pile/restore_position.h"
#include "pile/stack_item.h"
#include "platform/physics/physics.h"
#include "stack_loss/fall_off.h"

namespace gobble {

// The sway allowance never drops below this, however low the item sits.
static constexpr float kMinAllowance = 0.05f;
static constexpr float kAllowanceOffset = 0.3f;
// A component that threw its item off goes a while later.
static constexpr float kComponentLifetime = 5.0f;
// A thrown item is destroyed this long after it was thrown.
static constexpr float kThrownItemLifetime = 2.0f;
// The random part of a throw's spin: a magnitude m in [40, 50], then each axis in [-m, m].
static constexpr float kSpinMin = 40.0f;
static constexpr float kSpinMax = 50.0f;
static constexpr float kSpinScale = 1000.0f;
static constexpr float kRightAxisSpin = 10.0f;
// Down and backwards along the item's facing.
static constexpr Vec3 kThrowDown{0, -9.8f, 0};
static constexpr float kThrowBack = 5.0f;

void Unhinge::Init(PileHolder* controller, float sensitivity, float threshold) {
    playerController = controller;
    thresholdSensitivity = sensitivity;
    fallOffThreshold = threshold;
}

void Unhinge::Update(float dt) {
    if (leaving_) return;
    const Vec3 p = transform().localPosition();
    const float distance = std::sqrt(p.x * p.x + p.z * p.z);
    // Items higher on the pile may sway further before they fall.
    const float allowance = std::max(
        kMinAllowance, std::pow(p.y, thresholdSensitivity) * fallOffThreshold - kAllowanceOffset);
    if (distance > allowance && !levelFinished) UnhingeItem();
}

Vec3 Unhinge::PlayerVelocity() const {
    const PileHolder* runner = playerController.get();
    return runner ? runner->GetPlayerVelocity() : Vec3(0, 0, 0);
}

void Unhinge::UnhingeItem() {
    if (leaving_) return;
    if (auto* link = GetComponent<StackItem>()) {
        const Vec3 v = PlayerVelocity();
        BodyOf(object());
        UnhingeCore(object(), v);
        // Everything above goes with the first item's rotation. The link repair above left
        // this item's own links as they were, so the walk starts from them.
        const Quat r = transform().rotation();
        WalkChain(link->itemAboveMe.get(), Along::Up, Links::TakeOff, [&](SceneObject& g) {
            g.transform().SetRotation(r);
            BodyOf(g);
            UnhingeCore(g, v);
        });
        if (PileHolder* runner = playerController.get()) runner->UpdateTopMostItemOnHead();
    }
    engine().Destroy(*this, kComponentLifetime);
}

void Unhinge::ForceUnhinge() {
    UnhingeItem();
}

void Unhinge::UnhingeBelowItem() {
    if (leaving_) return;
    if (auto* link = GetComponent<StackItem>()) {
        const Vec3 v = PlayerVelocity();
        BodyOf(object());
        UnhingeBelowCore(object(), v);
        const Quat r = transform().rotation();
        WalkChain(link->itemBelowMe.get(), Along::Down, Links::TakeOff, [&](SceneObject& g) {
            g.transform().SetRotation(r);
            BodyOf(g);
            UnhingeBelowCore(g, v);
        });
        // Takes the lowest remaining item as the bottom and lowers the rest onto the head.
        if (PileHolder* runner = playerController.get()) runner->UpdateBottomMostItemOnHead();
    }
    engine().Destroy(*this, kComponentLifetime);
}

void Unhinge::StealingFood(SceneObject* stolenStack) {
    if (leaving_) return;
    auto* link = GetComponent<StackItem>();
    if (!link) return;
    StealingFoodCore(object(), stolenStack);
    WalkChain(link->itemAboveMe.get(), Along::Up, Links::TakeOff,
              [&](SceneObject& g) { StealingFoodCore(g, stolenStack); });
    if (PileHolder* runner = playerController.get()) runner->UpdateTopMostItemOnHead();
}

void Unhinge::CollisionWithOject(bool a) {
    collidedWithObject = a;
}

RigidBody& Unhinge::BodyOf(SceneObject& item) {
    if (auto* body = item.GetComponent<RigidBody>()) return *body;
    return item.AddComponent<RigidBody>();
}

void Unhinge::UnhingeCore(SceneObject& item, Vec3 playerVelocity) {
    if (auto* food = item.GetComponent<Collectible>()) food->isUnhinged = true;
    if (auto* sauce = item.GetComponent<SauceItem>()) sauce->isUnhinged = true;
    if (auto* link = item.GetComponent<StackItem>()) link->CloseTheBrokenLink();
    item.SetTag(tags::kUntagged);  // it can no longer be collected
    Transform* fallen = nullptr;
    if (PileHolder* runner = playerController.get())
        if (SceneObject* container = runner->FallenContainer()) fallen = &container->transform();
    item.transform().SetParent(fallen, true);
    if (auto* restore = item.GetComponent<RestorePosition>()) engine().Destroy(*restore);

    RigidBody& body = BodyOf(item);
    body.SetVelocity(playerVelocity);
    item.AddComponent<FallOff>();

    Random& random = engine().random();
    // Drawn in this order: the magnitude, then x, y and z.
    const float m = random.Range(kSpinMin, kSpinMax);
    const float x = random.Range(-m, m);
    const float y = random.Range(-m, m);
    const float z = random.Range(-m, m);
    Transform& t = item.transform();
    torque = Vec3(x, y, z) * kSpinScale + t.right() * kRightAxisSpin;
    body.AddTorque(torque, ForceMode::Acceleration);
    body.AddForce(kThrowDown - kThrowBack * t.forward(), ForceMode::Impulse);

    Retire(item);
    engine().Destroy(item, kThrownItemLifetime);
}

void Unhinge::UnhingeBelowCore(SceneObject& item, Vec3 playerVelocity) {
    UnhingeCore(item, playerVelocity);
}

void Unhinge::StealingFoodCore(SceneObject& item, SceneObject* stolenStack) {
    if (auto* link = item.GetComponent<StackItem>()) link->CloseTheBrokenLink();
    item.SetTag(tags::kUntagged);
    // Appended last, so the stolen items follow one another in pile order, lowest first. The
    // item keeps its RestorePosition, which now pulls it toward the hands' axis.
    item.transform().SetParent(stolenStack ? &stolenStack->transform() : nullptr, true);
    Retire(item);
}

void Unhinge::Retire(SceneObject& item) {
    if (auto* unhinge = item.GetComponent<Unhinge>()) {
        unhinge->leaving_ = true;
        engine().Destroy(*unhinge);
    }
}

void Unhinge::Describe(TypeInfo<Unhinge>& t) {
    t.Field("fallOffThreshold", &Unhinge::fallOffThreshold);
    t.Field("thresholdSensitivity", &Unhinge::thresholdSensitivity);
    t.Field("levelFinished", &Unhinge::levelFinished);
    t.Operation<&Unhinge::UnhingeItem>("UnhingeItem");
    t.Operation<&Unhinge::ForceUnhinge>("ForceUnhinge");
    t.Operation<&Unhinge::UnhingeBelowItem>("UnhingeBelowItem");
    t.Operation<&Unhinge::StealingFood>("StealingFood");
    t.Operation<&Unhinge::CollisionWithOject>("CollisionWithOject");
    t.Operation<&Unhinge::FoodMouth>("FoodMouth");
}

}  // namespace gobble
