// The pile on the runner's head: placing items, keeping its two ends, re-seating it after its
// lower part is lost, and the sway the runner's sideways motion puts into it.
#include <algorithm>
#include <cmath>

#include "collecting/collectible.h"
#include "pile/restore_position.h"
#include "pile/stack_item.h"
#include "platform/tween/tween.h"
#include "runner/player_controller.h"
#include "stack_loss/unhinge.h"

namespace gobble {

// Where the bottom item rests, in the container's space, and the gap between two items along
// the lower one's up axis.
static constexpr Vec3 kBottomSeat{0, 0.1f, 0};
static constexpr float kItemSpacing = 0.25f;
static constexpr float kReseatDuration = 0.5f;
static constexpr float kMaxSway = 1000.0f;

void PlayerController::AddItemOnHead(SceneObject& item) {
    engine().haptics().Pop();
    StackItem& link = item.AddComponent<StackItem>();
    if (auto* food = item.GetComponent<Collectible>()) food->ItemAddedOnHead();
    RestorePosition& restore = item.AddComponent<RestorePosition>();

    Transform& t = item.transform();
    Transform& container = stack->transform();
    if (SceneObject* top = topmostItemOnHead.get()) {
        link.itemBelowMe = top;
        if (auto* topLink = top->GetComponent<StackItem>()) topLink->itemAboveMe = &item;
        t.SetPosition(top->transform().position() + kItemSpacing * top->transform().up());
    } else {
        t.SetPosition(container.position() + kBottomSeat);
    }
    t.SetRotation(math::LookRotation(container.forward(), Vec3(0, 1, 0)));
    t.SetParent(&container, true);

    restore.Init(wiggliness, restorePositionIntensity, restoreRotationIntensity,
                 container.childCount());
    if (!bottomMostItemOnHead) bottomMostItemOnHead = &item;
    UpdateTopMostItemOnHead();

    item.AddComponent<Unhinge>().Init(this, thresholdSensitivity, fallOffThreshold);
}

void PlayerController::UpdateTopMostItemOnHead() {
    Transform& container = stack->transform();
    if (container.childCount() > 0) {
        topmostItemOnHead = &container.GetChild(container.childCount() - 1).object();
    } else {
        bottomMostItemOnHead = nullptr;
        topmostItemOnHead = nullptr;
    }
}

void PlayerController::UpdateBottomMostItemOnHead() {
    Transform& container = stack->transform();
    const int n = container.childCount();
    // The reference tested is the one held before this update: after the lower part of the
    // pile fell it is the fallen former bottom item, so the remaining pile is re-seated.
    if (n >= 1)
        if (SceneObject* formerBottom = bottomMostItemOnHead.get())
            if (!math::Equal(formerBottom->transform().localPosition(), kBottomSeat))
                UpdateBottomMostItemPosition();
    if (n >= 1) {
        bottomMostItemOnHead = &container.GetChild(0).object();
    } else {
        bottomMostItemOnHead = nullptr;
        topmostItemOnHead = nullptr;
    }
}

void PlayerController::UpdateBottomMostItemPosition() {
    Transform& container = stack->transform();
    if (container.childCount() == 0) return;
    const float drop = container.GetChild(0).localPosition().y - kBottomSeat.y;
    tween::Options options;
    options.duration = kReseatDuration;
    options.ease = Ease::easeInOutQuad;
    options.local = true;
    for (int i = 0; i < container.childCount(); ++i) {
        Transform& child = container.GetChild(i);
        tween::MoveTo(child.object(), child.localPosition() - Vec3(0, drop, 0), options);
    }
}

void PlayerController::DisplaceStackItems(float amplitude_) {
    Transform& container = stack->transform();
    const int n = container.childCount();
    const float heightNorm = std::pow(float(n), heightCurvinessFactor);
    if (n < 1 || !bottomMostItemOnHead) return;

    const float maxStep = engine().deltaTime() * stackSwayFlexibility;
    // The runner's axes in world components, used as they are in the items' local space.
    const Vec3 right = playerMain->transform().right();
    const Vec3 forward = playerMain->transform().forward();

    SceneObject* item = bottomMostItemOnHead.get();
    for (int i = 1; i <= n && item; ++i) {
        // Item i moves by (i / N)^curviness of the amplitude: the pile curves, the top item
        // moving most, and trails the runner's motion.
        float c = std::pow(1.0f / heightNorm * float(i), curviness) * amplitude_;
        // Whatever the tuning and the pile, the sway stays a finite number (far beyond any
        // the game's own tuning reaches), so the items and the camera after them stay finite.
        c = std::isfinite(c) ? std::clamp(c, -kMaxSway, kMaxSway) : 0.0f;
        Transform& t = item->transform();
        const Vec3 target = t.localPosition() - c * right;
        t.SetLocalPositionAndRotation(
            math::MoveTowards(t.localPosition(), target, maxStep),
            t.localRotation() * math::AngleAxis(c * displacementRotationRatio, forward));
        // A chain shorter than the container: the walk stays on its top item, which is swayed
        // again for each remaining step.
        auto* link = item->GetComponent<StackItem>();
        if (SceneObject* above = link ? link->itemAboveMe.get() : nullptr) item = above;
    }
}

}  // namespace gobble
