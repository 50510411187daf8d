#include "desktop/autoplay.h"

#include <algorithm>
#include <cmath>

namespace gobble::desktop {

AutoplayPointer::AutoplayPointer(const Engine& engine, Vec2 screen) : engine_(engine) {
    state_.position = Vec2(std::max(screen.x * 0.5f, 1.0f), std::max(screen.y * 0.3f, 1.0f));
}

const SceneObject* AutoplayPointer::Runner() const {
    for (const auto& o : engine_.objects())
        if (o->CompareTag("Player") && !o->destroyPending() && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

const SceneObject* AutoplayPointer::Target(const SceneObject& runner) const {
    const Transform& self = runner.transform();
    Vec3 p = self.position();
    const SceneObject* best = nullptr;
    float bestScore = 0;
    for (const auto& o : engine_.objects()) {
        if (!o->CompareTag("Collectibles") || o->destroyPending() || !o->activeInHierarchy())
            continue;
        const Transform& t = o->transform();
        if (t.IsChildOf(self)) continue;
        Vec3 q = t.position();
        // Food on the pile rides level with the runner, so "ahead" also leaves it out, wherever
        // the scene keeps the pile.
        float ahead = q.z - p.z;
        if (ahead < 1.0f || ahead > lookAhead) continue;
        // Nearest first; sideways distance counts double since it costs steering.
        float score = ahead + 2 * std::abs(q.x - p.x);
        if (!best || score < bestScore) {
            best = o.get();
            bestScore = score;
        }
    }
    return best;
}

PointerState AutoplayPointer::Sample() {
    ++frames_;
    state_.held = true;
    state_.releasedThisFrame = false;
    float step = 0;
    if (frames_ > 1) {
        if (const SceneObject* runner = Runner()) {
            if (const SceneObject* target = Target(*runner))
                step = gain * (target->transform().position().x - runner->transform().position().x);
        }
        // A little sideways drag at the start, so a run that waits for one begins.
        if (frames_ <= 6) step += 4;
        step = std::clamp(step, -maxStep, maxStep);
    }
    state_.position.x += step;
    return state_;
}

UiButton* ButtonToPress(const Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        if (auto* b = o->GetComponent<UiButton>();
            b && b->enabled() && !b->onClick.bindings.empty())
            return b;
    }
    return nullptr;
}

}  // namespace gobble::desktop
