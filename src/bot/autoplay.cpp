#include "bot/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "channels/tags.h"
#include "runner/player_controller.h"

namespace gobble::bot {

AutoplayPointer::AutoplayPointer(const Engine& engine, Vec2 screen)
    : engine_(engine), start_(std::max(screen.x * 0.5f, 1.0f), std::max(screen.y * 0.3f, 1.0f)) {
    state_.position = start_;
}

void AutoplayPointer::Rescan() const {
    runner_ = nullptr;
    food_.clear();
    for (const auto& o : engine_.objects()) {
        if (o->destroyPending()) continue;
        if (!runner_ && o->CompareTag(tags::kPlayer) && o->activeInHierarchy()) runner_ = o.get();
        // Sauce bottles share the food's tag; the sauce choice steers for them.
        if (o->CompareTag(tags::kCollectibles) && !SauceChoice::IsBottle(*o))
            food_.push_back(o.get());
    }
}

const SceneObject* AutoplayPointer::Runner() const {
    const SceneObject* r = runner_.get();
    if (!r || r->destroyPending() || !r->activeInHierarchy() || !r->CompareTag(tags::kPlayer)) {
        Rescan();
        r = runner_.get();
    }
    return r;
}

const SceneObject* AutoplayPointer::Target(const SceneObject& runner) const {
    if (runner_.get() != &runner) {  // another runner than the one read: a scene to read
        Rescan();
        runner_ = const_cast<SceneObject*>(&runner);
    }
    const Transform& self = runner.transform();
    Vec3 p = self.position();
    const SceneObject* best = nullptr;
    float bestScore = 0;
    // Food is laid out with the scene: the list read with the runner holds all of it.
    for (const Ref<SceneObject>& ref : food_) {
        const SceneObject* o = ref.get();
        if (!o || !o->CompareTag(tags::kCollectibles) || o->destroyPending() ||
            !o->activeInHierarchy())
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
            best = o;
            bestScore = score;
        }
    }
    return best;
}

namespace {

// The heights the pile on the runner's head spans, or an empty span (low > high) for no pile.
Vec2 PileSpan(const SceneObject& runner) {
    Vec2 span(1, 0);
    const auto* controller = runner.GetComponent<PlayerController>();
    const SceneObject* stack = controller ? controller->stack.get() : nullptr;
    if (!stack || stack->transform().childCount() == 0) return span;
    constexpr float kItemHalfHeight = 0.15f;
    span = Vec2(stack->transform().position().y, -std::numeric_limits<float>::infinity());
    for (const Transform* item : stack->transform().children())
        span.y = std::max(span.y, item->position().y + kItemHalfHeight);
    return span;
}

}  // namespace

float AutoplayPointer::SteerX(const SceneObject& runner) {
    const Vec3 p = runner.transform().position();
    const SceneObject* food = Target(runner);
    float want = food ? food->transform().position().x : p.x;
    // The sauce asked for comes before food, until a bottle is taken; what lies beyond the
    // bottle waits until it is taken (there is room enough after it to get clear).
    float horizon = p.z + hazardLookAhead;
    float bottleAhead = 0;  // how far ahead the bottle steered for lies; 0 for none
    sauce_.Refresh(engine_, runner);
    if (const SceneObject* bottle = sauce_.wanted()) {
        const Vec3 q = bottle->transform().position();
        if (q.z >= p.z && q.z - p.z <= lookAhead) {
            want = q.x;
            horizon = std::min(horizon, q.z);
            bottleAhead = q.z - p.z;
        }
    }
    // The bottle is steered for along the straight line to it, aiming `bottleLead` units ahead
    // on that line: a bottle far to the side is reached by the time the runner comes to it
    // without the sudden swerve a tall pile would not survive.
    auto toward = [&](float x) {
        if (bottleAhead <= bottleLead) return x;
        return p.x + (x - p.x) * (bottleLead / bottleAhead);
    };
    hazards_.Refresh(engine_, runner);
    const Vec2 pile = PileSpan(runner);

    const float lo = hazards_.leftSide(p.x, p.z) + sideMargin;
    const float hi = hazards_.rightSide(p.x, p.z) - sideMargin;
    clearLeft_ = lo;
    clearRight_ = hi;
    // Sideways spans to keep out of, nearest first: the hazards' reaches the pile would meet
    // soon, widened by the pile's half width and the clearance (none with nothing on the head
    // to lose), and the bottles not to take, widened by the runner's trigger and the clearance.
    // A span across the whole track cannot be avoided and is left out.
    constexpr float kBehind = 1.0f;  // a reach just passed can still catch the pile
    struct Span {
        float from, to, z;
    };
    std::vector<Span> blocked;
    auto block = [&](const Box& b, float pad) {
        if (b.max.z < p.z - kBehind || b.min.z > horizon) return;
        const Span span{b.min.x - pad, b.max.x + pad, b.min.z};
        if (span.from > lo || span.to < hi) blocked.push_back(span);
    };
    if (pile.x <= pile.y)
        for (const Box& b : hazards_.reaches())
            if (b.max.y >= pile.x && b.min.y <= pile.y) block(b, pileHalfWidth + clearance);
    for (const Box& b : sauce_.unwanted()) block(b, sauce_.reachHalfWidth() + clearance);
    std::sort(blocked.begin(), blocked.end(),
              [](const Span& a, const Span& b) { return a.z < b.z; });
    // With the n nearest spans, the clear place nearest the runner, if there is one.
    auto clearOf = [&](size_t n, float x) {
        for (size_t i = 0; i < n; ++i)
            if (x > blocked[i].from && x < blocked[i].to) return false;
        return true;
    };
    if (clearOf(blocked.size(), want)) return toward(want);
    // Two hazards close together may leave no place clear of both: then the farther one waits.
    for (size_t n = blocked.size(); n > 0; --n) {
        float best = 0;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < n; ++i)
            for (float x : {blocked[i].from, blocked[i].to}) {
                if (x < lo || x > hi || !clearOf(n, x)) continue;
                if (std::abs(x - p.x) < bestDistance) {
                    best = x;
                    bestDistance = std::abs(x - p.x);
                }
            }
        if (bestDistance < std::numeric_limits<float>::infinity()) return best;
    }
    return want;  // no clear place: the food, as if there were no hazard
}

PointerState AutoplayPointer::Sample() {
    const int loads = engine_.sceneLoadCount();
    if (sceneLoads_ >= 0 && loads != sceneLoads_) {
        // A new scene: the finger comes up, and the press on the next frame opens the level's
        // run as the first press opened the first one. (A press held on would carry into the
        // new level without the opening drag, and a level waits for a drag to begin.)
        sceneLoads_ = loads;
        frames_ = 0;
        state_.held = false;
        state_.releasedThisFrame = true;
        state_.position = start_;
        return state_;
    }
    sceneLoads_ = loads;
    ++frames_;
    if (const SceneObject* runner = Runner()) hazards_.Refresh(engine_, *runner);
    state_.held = true;
    state_.releasedThisFrame = false;
    float step = 0;
    if (frames_ > 1) {
        if (const SceneObject* runner = Runner())
            step = gain * (Aim(SteerX(*runner), *runner) - runner->transform().position().x);
        // A little sideways drag at the start, so a run that waits for one begins.
        if (frames_ <= 6) step += 4;
        step = std::clamp(step, -maxStep, maxStep);
    }
    state_.position.x += step;
    return state_;
}

UiButton* AutoplayPointer::PressButton(double gameTime) {
    if (gameTime - lastPress_ <= kPressInterval) return nullptr;
    if (Runner()) {
        // A level in play: its end panel's button, once the panel has been up a while.
        if (!LevelEnded()) return nullptr;
        if (endLoads_ != engine_.sceneLoadCount()) {
            endLoads_ = engine_.sceneLoadCount();
            endSeen_ = gameTime;
        }
        if (gameTime - endSeen_ < kPressInterval) return nullptr;
    }
    UiButton* b = ButtonToPress(engine_);
    if (!b) return nullptr;
    b->Click();
    lastPress_ = gameTime;
    return b;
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

bool AutoplayPointer::LevelEnded() {
    if (levelLoads_ != engine_.sceneLoadCount()) {
        levelLoads_ = engine_.sceneLoadCount();
        level_ = nullptr;
        for (const auto& o : engine_.objects()) {
            if (o->destroyPending()) continue;
            if (auto* level = o->GetComponent<LevelManager>()) {
                level_ = level;
                break;
            }
        }
    }
    const LevelManager* level = level_.get();
    return level && (level->levelCompleted() || level->levelFailed());
}

}  // namespace gobble::bot
