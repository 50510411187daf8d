// One run of a report: the human-like player on a fresh engine, watched for the items that
// leave the pile and why.
#include <cmath>
#include <cstdio>

#include "app/report.h"
#include "app/run_summary.h"
#include "bot/hazard_map.h"
#include "bot/human_player.h"
#include "channels/pref_keys.h"
#include "channels/tags.h"
#include "collecting/sauce_item.h"
#include "hazards/hazards.h"
#include "platform/content/content.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "runner/player_controller.h"

namespace gobble::app {

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kPathEvery = 10;       // frames between two points of a run's path
constexpr float kContactPad = 0.6f;  // how near a hazard's collider an item counts as hit by it
// A pile that sways off this far before a hazard, or this far past it, was steered round it.
constexpr float kSwayAhead = 14;
constexpr float kSwayBehind = 4;
constexpr const char* kSauce = "the sauce bottles";

uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// What a hazard is, by the moving part its placed object holds (bars have none).
std::string KindUnder(const Transform& t) {
    const SceneObject& o = t.object();
    if (o.GetComponent<SpinningSpoon>()) return "spoon";
    if (o.GetComponent<SwingingKnife>()) return "knife";
    if (o.GetComponent<X_PingPong>()) return "slider";
    if (o.GetComponent<DestructingHand>()) return "hand";
    if (o.GetComponent<ForkMovement>()) return "fork";
    if (o.GetComponent<StealingHands>() || o.GetComponent<FoodStealer>()) return "stealer";
    for (const Transform* child : t.children())
        if (std::string kind = KindUnder(*child); !kind.empty()) return kind;
    return "";
}

const Transform& RootOf(const Transform& t) {
    const Transform* r = &t;
    while (r->parent()) r = r->parent();
    return *r;
}

// A collider that knocks items off, with the name and kind of the hazard it belongs to.
struct HazardPart {
    Ref<SceneObject> object;
    std::string name, kind;
};

// Watches the runner's pile after every frame: an item gone from it into the fallen items was
// knocked off (by the hazard whose collider is at it, else by the sway), one gone under the
// stealer's hands was stolen. Once the run is over (the finish line, the track's edge) it
// stops; a run ended at the edge loses what the pile still held there.
class LossWatch {
  public:
    void AfterFrame(Engine& engine, RunResult& result) {
        PlayerController* runner = runner_.get();
        if (!runner) {
            runner_ = runner = FindInScene<PlayerController>(engine);
            if (!runner) return;
            ReadHazards(engine);
        }
        const SceneObject* stack = runner->stack.get();
        if (over_) return;
        if (runner->gameOver) {
            over_ = true;
            overPile_ = pile_;
            return;
        }
        if (frames_++ % kPathEvery == 0 && runner->playerMain) {
            const Vec3 p = runner->playerMain->transform().position();
            result.path.emplace_back(p.x, p.z);
        }
        std::vector<Item> now;
        if (stack)
            for (const Transform* t : stack->transform().children())
                now.push_back({&t->object(), t->position()});
        std::vector<const Item*> knocked;
        for (const Item& before : pile_) {
            SceneObject* o = before.object.get();
            if (o && std::any_of(now.begin(), now.end(),
                                 [&](const Item& i) { return i.object.get() == o; }))
                continue;
            if (const Transform* hands = o ? HandsAbove(o->transform()) : nullptr) {
                result.lost.push_back({RootOf(*hands).object().name(), "stealer", before.position.x,
                                       before.position.z});
                continue;
            }
            knocked.push_back(&before);
        }
        if (!knocked.empty()) {
            // The items knocked off in one frame go together (the one hit and those above or
            // below it): the hazard at any of them took them all.
            const HazardPart* by = nullptr;
            for (const Item* item : knocked) {
                const SceneObject* o = item->object.get();
                for (const HazardPart& h : hazards_) {
                    if (Near(h, item->position) || (o && Near(h, o->transform().position()))) {
                        by = &h;
                        break;
                    }
                }
                if (by) break;
            }
            for (const Item* item : knocked)
                result.lost.push_back({by ? by->name : SwayCause(item->position.z),
                                       by ? by->kind : "sway", item->position.x, item->position.z});
        }
        pile_ = std::move(now);
    }

    // At the run's end: a run that failed at the track's edge lost the pile it held there.
    void Finish(bool failed, RunResult& result) {
        if (!failed) return;
        for (const Item& item : over_ ? overPile_ : pile_)
            result.lost.push_back(
                {"off the track", "off the track", item.position.x, item.position.z});
    }

  private:
    struct Item {
        Ref<SceneObject> object;
        Vec3 position;
    };

    // What a pile swayed off near was most likely steered round (or for): the hazard or the
    // sauce bottles just ahead or just passed, the nearest of them, else the bend the runner
    // was in; else nothing but the steering itself.
    std::string SwayCause(float z) const {
        const Landmark* best = nullptr;
        for (const Landmark& h : landmarks_)
            if (!h.bend && z >= h.z0 - kSwayAhead && z <= h.z1 + kSwayBehind &&
                (!best || std::abs(h.z0 - z) < std::abs(best->z0 - z)))
                best = &h;
        if (best) return "sway near " + best->name;
        for (const Landmark& b : landmarks_)
            if (b.bend && z >= b.z0 && z <= b.z1) return "sway in " + b.name;
        return "sway";
    }

    void ReadHazards(Engine& engine) {
        for (const auto& o : engine.objects()) {
            if (o->destroyPending() || !o->activeInHierarchy()) continue;
            if (o->CompareTag(tags::kSBend))
                if (const auto* c = o->GetComponent<Collider>()) {
                    const bot::Box b = bot::WorldBox(o->transform(), *c);
                    landmarks_.push_back({"the bend " + o->name(), b.min.z, b.max.z, true});
                }
            // The bottles of a sauce request are steered for, or round.
            if (o->GetComponent<SauceItem>() &&
                std::none_of(landmarks_.begin(), landmarks_.end(),
                             [](const Landmark& l) { return l.name == kSauce; })) {
                const float z = o->transform().position().z;
                landmarks_.push_back({kSauce, z, z, false});
            }
            if (o->transform().parent()) continue;
            std::string kind = KindUnder(o->transform());
            if (kind.empty() &&
                (o->CompareTag(tags::kObstacles) || o->CompareTag(tags::kBottomObstacles)))
                kind = "bar";
            if (!kind.empty()) {
                const float z = o->transform().position().z;
                landmarks_.push_back({o->name(), z, z, false});
            }
        }
        for (const auto& o : engine.objects()) {
            if (o->destroyPending()) continue;
            const bool top = o->CompareTag(tags::kObstacles),
                       bottom = o->CompareTag(tags::kBottomObstacles);
            if ((!top && !bottom) || !o->GetComponent<Collider>()) continue;
            const Transform& root = RootOf(o->transform());
            std::string kind = KindUnder(root);
            if (kind.empty()) kind = bottom ? "low bar" : "bar";
            hazards_.push_back({o.get(), root.object().name(), kind});
        }
    }

    static bool Near(const HazardPart& h, Vec3 p) {
        const SceneObject* o = h.object.get();
        if (!o || !o->activeInHierarchy()) return false;
        const auto* c = o->GetComponent<Collider>();
        if (!c) return false;
        // The collider's box where it stands now, widened by an item's own reach.
        Vec3 lo(1e9f), hi(-1e9f);
        Vec3 half = c->size * 0.5f;
        if (c->shapeKind() != ColliderShape::Box)
            half = Vec3(std::max({c->size.x, c->size.y, c->size.z}) * 0.5f);
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner = c->center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                 i & 4 ? half.z : -half.z);
            const Vec3 w = o->transform().TransformPoint(corner);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        return p.x >= lo.x - kContactPad && p.x <= hi.x + kContactPad &&
               p.y >= lo.y - kContactPad && p.y <= hi.y + kContactPad &&
               p.z >= lo.z - kContactPad && p.z <= hi.z + kContactPad;
    }

    static const Transform* HandsAbove(const Transform& t) {
        for (const Transform* p = t.parent(); p; p = p->parent())
            if (p->object().GetComponent<StealingHands>()) return p;
        return nullptr;
    }

    // A hazard where it stands along the track, or a bend's span.
    struct Landmark {
        std::string name;
        float z0, z1;
        bool bend;
    };

    Ref<PlayerController> runner_;
    std::vector<HazardPart> hazards_;
    std::vector<Landmark> landmarks_;
    std::vector<Item> pile_, overPile_;
    bool over_ = false;
    long frames_ = 0;
};

}  // namespace

std::string HazardKind(const SceneObject& root) {
    std::string kind = KindUnder(root.transform());
    if (kind.empty() && root.CompareTag(tags::kBottomObstacles)) kind = "low bar";
    if (kind.empty() && root.CompareTag(tags::kObstacles)) kind = "bar";
    return kind;
}

uint64_t RunSeed(uint64_t seed, int scene, int skill, int run) {
    return Mix(Mix(Mix(Mix(seed) ^ uint64_t(scene)) ^ uint64_t(skill)) ^ uint64_t(run));
}

RunResult PlayRun(const std::shared_ptr<content::Content>& content, int scene,
                  const bot::Skill& skill, uint64_t seed, double maxSeconds) {
    RunResult result;
    // The services' test forms: a save in memory, no analytics, no haptics.
    Engine engine({}, seed);
    engine.GetSubsystem<PhysicsWorld>().SetSettings(content->physics());
    content::InstallSceneLoader(engine, content);
    bot::HumanPlayer player(engine, Vec2(540, 960), skill, Mix(seed ^ 0x5eed));
    engine.SetPointerInput(&player);
    OutcomeWatch watch;
    watch.Attach(engine);
    LossWatch losses;
    if (engine.LoadSceneNow(scene)) {
        const long frames = long(maxSeconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            engine.Step(kFrame);
            watch.AfterFrame(engine);
            losses.AfterFrame(engine, result);
            // The bonus is counted in the frame the final multiplier is announced.
            if (watch.multiplier() > 0 || watch.outcome() == "failed") break;
        }
    }
    result.multiplier = watch.multiplier();
    result.complete = result.multiplier > 0;
    result.pileAtFinish = result.complete ? watch.pileAtEnd() : 0;
    result.score = engine.prefs().GetInt(prefkeys::kScore, 0);
    losses.Finish(watch.outcome() == "failed", result);
    watch.Detach();
    engine.SetPointerInput(nullptr);
    return result;
}

}  // namespace gobble::app
