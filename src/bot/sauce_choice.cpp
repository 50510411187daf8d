#include "bot/sauce_choice.h"

#include <algorithm>
#include <cmath>

#include "channels/tags.h"
#include "collecting/item_motion.h"
#include "collecting/sauce_item.h"
#include "platform/physics/physics.h"
#include "runner/collect_item.h"
#include "runner/player_controller.h"

namespace gobble::bot {

namespace {

// Where a bottle can touch on the track: it spins about its own y and pulses, so on the ground
// it reaches as far as its box's farthest corner swings, grown by the pulse. Read where the
// scene put it, before its idle motion begins; a bottle without a collider reaches nowhere.
Box Reach(const SceneObject& bottle) {
    const Transform& t = bottle.transform();
    const Vec3 p = t.position();
    const auto* c = bottle.GetComponent<Collider>();
    if (!c) return Box{p + Vec3(1), p - Vec3(1)};  // empty: min above max
    const Box b = WorldBox(t, *c);
    const float r = kIdlePulseFactor * std::hypot(std::max(p.x - b.min.x, b.max.x - p.x),
                                                  std::max(p.z - b.min.z, b.max.z - p.z));
    return Box{Vec3(p.x - r, b.min.y, p.z - r), Vec3(p.x + r, b.max.y, p.z + r)};
}

}  // namespace

bool SauceChoice::IsBottle(const SceneObject& o) {
    return o.GetComponent<SauceItem>() != nullptr;
}

void SauceChoice::Refresh(const Engine& engine, const SceneObject& runner) {
    if (runner_.get() == &runner) return;
    runner_ = const_cast<SceneObject*>(&runner);
    Read(engine, runner);
}

void SauceChoice::Read(const Engine& engine, const SceneObject& runner) {
    bottles_.clear();
    trigger_ = nullptr;
    controller_ = const_cast<PlayerController*>(runner.GetComponent<PlayerController>());
    reachHalfWidth_ = 0.5f;
    for (const auto& o : engine.objects()) {
        if (o->destroyPending()) continue;
        if (IsBottle(*o)) bottles_.push_back({o.get(), Reach(*o)});
        // The trigger that takes the bottles: the one working for this runner.
        auto* trigger = o->GetComponent<CollectItem>();
        if (trigger && !trigger_ && controller_ && trigger->playerController == controller_) {
            trigger_ = trigger;
            if (const auto* c = o->GetComponent<Collider>()) {
                const Box b = WorldBox(o->transform(), *c);
                reachHalfWidth_ = (b.max.x - b.min.x) * 0.5f;
            }
        }
    }
}

bool SauceChoice::open() const {
    if (bottles_.empty()) return false;
    if (const CollectItem* trigger = trigger_.get()) return !trigger->sauceCollected;
    // No trigger found: a named bottle taken is recorded on the runner.
    const PlayerController* controller = controller_.get();
    return !controller || controller->sauceCollected.empty();
}

bool SauceChoice::OnTrack(const SceneObject* bottle) const {
    if (!bottle || bottle->destroyPending() || !bottle->activeInHierarchy() ||
        !bottle->CompareTag(tags::kCollectibles))
        return false;
    const SceneObject* runner = runner_.get();
    return !runner || !bottle->transform().IsChildOf(runner->transform());
}

const SceneObject* SauceChoice::wanted() const {
    const PlayerController* controller = controller_.get();
    if (!controller || controller->activeSauceImage.empty() || !open()) return nullptr;
    for (const Bottle& b : bottles_) {
        const SceneObject* bottle = b.object.get();
        if (OnTrack(bottle) && bottle->name() == controller->activeSauceImage) return bottle;
    }
    return nullptr;
}

std::vector<Box> SauceChoice::unwanted() const {
    std::vector<Box> boxes;
    if (!open()) return boxes;
    const SceneObject* keep = wanted();
    for (const Bottle& b : bottles_) {
        const SceneObject* bottle = b.object.get();
        if (bottle != keep && OnTrack(bottle) && b.reach.min.x <= b.reach.max.x)
            boxes.push_back(b.reach);
    }
    return boxes;
}

}  // namespace gobble::bot
