#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "platform/block_pools.h"
#include "platform/physics/physics.h"

namespace gobble {

// ---- Bullet's memory comes from the game's block pools ----

namespace {

// Bullet's small blocks come from the block pools (platform/block_pools.h): the bodies, shapes
// and broad-phase entries of a scene lie in the order they were made, the order every tick
// walks them in. Each block starts with what it takes to give it back: the size asked of the
// pools, or for a block aligned more strictly, the start of its own allocation.
struct alignas(16) BlockHeader {
    void* raw;    // an allocation of its own, or null
    size_t size;  // the block taken from the pools, header included
};
static_assert(sizeof(BlockHeader) == 16);

void* BulletAlignedAlloc(size_t size, int alignment) {
    const size_t align = std::max(size_t(alignment), alignof(BlockHeader));
    if (align == alignof(BlockHeader)) {
        const size_t block = size + sizeof(BlockHeader);
        auto* h = static_cast<BlockHeader*>(TakeBlock(block));
        h->raw = nullptr;
        h->size = block;
        return h + 1;
    }
    char* raw = static_cast<char*>(::operator new(size + align + sizeof(BlockHeader)));
    uintptr_t p =
        (reinterpret_cast<uintptr_t>(raw) + sizeof(BlockHeader) + align - 1) & ~(align - 1);
    auto* h = reinterpret_cast<BlockHeader*>(p) - 1;
    h->raw = raw;
    h->size = 0;
    return reinterpret_cast<void*>(p);
}
void BulletAlignedFree(void* p) {
    if (!p) return;
    BlockHeader* h = static_cast<BlockHeader*>(p) - 1;
    if (h->raw) {
        ::operator delete(h->raw);
    } else {
        GiveBlock(h, h->size);
    }
}
void* BulletAlloc(size_t size) {
    return BulletAlignedAlloc(size, 16);
}
void BulletFree(void* p) {
    BulletAlignedFree(p);
}

// Once per process, before Bullet allocates anything: a block must be freed by the allocator
// that made it, so the hook is never changed back.
void InstallBulletAllocator() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(BulletAlloc, BulletFree);
        btAlignedAllocSetCustomAligned(BulletAlignedAlloc, BulletAlignedFree);
        return true;
    }();
    (void)installed;
}

btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBt(const btVector3& v) {
    return Vec3(float(v.x()), float(v.y()), float(v.z()));
}
btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Quat FromBt(const btQuaternion& q) {
    return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

constexpr float kDefaultSphereRadius = 0.05f;  // a rigid body without a collider
constexpr float kMinExtent = 1e-4f;            // degenerate sizes still make a valid shape
constexpr float kBoxMargin = 0.04f;            // Bullet's usual margin, smaller for tiny boxes

float MaxComponent(Vec3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}
float MinComponent(Vec3 v) {
    return std::min(v.x, std::min(v.y, v.z));
}

}  // namespace

// ---- one simulated body: a collider, a rigid body, or both on one object ----

// From the block pools, so that the entries too lie in the order they were made. What every
// tick reads of every entry comes first (the pose and the volume's configuration), what only
// dynamic bodies and trigger groups use after it.
struct PhysicsEntry : PooledAllocation {
    uint32_t serial = 0;  // creation order: fixes the order of trigger callbacks
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    RigidBody* body = nullptr;
    btRigidBody* bt = nullptr;
    btCollisionShape* shape = nullptr;
    // A trigger carried by a group's one broad-phase entry instead of its own.
    TriggerGroupEntry* group = nullptr;
    bool inWorld = false;
    bool dead = false;  // destroyed while the scene goes; freed at the next compaction

    // Configuration as applied to Bullet.
    ColliderShape kind = ColliderShape::Sphere;
    bool trigger = false;
    bool dynamic = false;
    int layer = 0;
    Vec3 size{0, 0, 0}, center{0, 0, 0}, scale{1, 1, 1};
    Vec3 offset{0, 0, 0};  // centre of the volume from the object's origin, object axes, scaled

    // The object's world pose as last synchronised.
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};

    // A rigid body's settings, and the velocities Bullet last reported.
    float mass = 1, drag = 0, angularDrag = 0;
    bool gravity = true, freeze = false;
    Vec3 lastVelocity{0, 0, 0}, lastAngular{0, 0, 0};

    // A group's member: its bounds as of this tick, and the place it takes in the order of
    // pairs (the broad phase's proxy number it has or would have had).
    btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};
    int uid = 0;
};

// A trigger group as the simulation holds it: one kinematic box around its members' volumes,
// put in the broad phase while it has members.
struct TriggerGroupEntry {
    TriggerGroup* component = nullptr;
    const Transform* transform = nullptr;
    PhysicsWorld::Impl* world = nullptr;
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btRigidBody> bt;
    std::vector<PhysicsEntry*> members;
    bool inWorld = false;
    int layers = 0, collides = 0;  // the members' layer bits and what those layers meet
};

namespace {

// The tree broad phase, counting the leaves that left their padded bounds during a tick (each
// of those is re-inserted and looked up against the others). Pairing all moved leaves at once,
// deferred to the end of the update, pays when many leaves move far; looking each one up as it
// moves pays when few do (objects that only spin and pulse in place). Each tick takes the way
// that the last tick's count favours. Either way finds the same overlapping pairs.
class AdaptiveBroadphase : public btDbvtBroadphase {
  public:
    int reinserted = 0;

    void setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        auto* proxy = static_cast<btDbvtProxy*>(absproxy);
        const bool wasFixed = proxy->stage == STAGECOUNT;
        const unsigned before = m_updates_done;
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        if (wasFixed || m_updates_done != before) ++reinserted;
    }

    // Chooses the pairing for the next tick from this tick's count, and starts a new count.
    void ChooseForNextTick(int colliders) {
        m_deferedcollide = reinserted * kDeferredFraction > colliders;
        reinserted = 0;
    }

  private:
    static constexpr int kDeferredFraction = 8;  // deferred once more than 1/8 of leaves moved
};

// The dynamics world, able to let every body go at once when the whole scene goes. Removing
// bodies one by one searches the world's body list and walks the broad phase's tree up from
// each leaf: quadratic in the scene's colliders. Here the pairs go (each releasing its
// manifold), then the trees and their proxies, then the lists, each in one pass.
class SceneWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void RemoveEverything(btDbvtBroadphase& broadphase) {
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        while (pairs.size() > 0) {
            btBroadphasePair& last = pairs[pairs.size() - 1];
            cache->removeOverlappingPair(last.m_pProxy0, last.m_pProxy1, m_dispatcher1);
        }
        for (btDbvt& tree : broadphase.m_sets) {
            // The tree's walking state carries on as it would after removing every leaf.
            const unsigned path = tree.m_opath;
            const int lookahead = tree.m_lkhd;
            tree.clear();
            tree.m_opath = path;
            tree.m_lkhd = lookahead;
        }
        for (btDbvtProxy*& root : broadphase.m_stageRoots) {
            for (btDbvtProxy* p = root; p;) {
                btDbvtProxy* next = p->links[1];
                btAlignedFree(p);
                p = next;
            }
            root = nullptr;
        }
        broadphase.m_needcleanup = true;
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            m_collisionObjects[i]->setBroadphaseHandle(nullptr);
            m_collisionObjects[i]->setWorldArrayIndex(-1);
        }
        m_collisionObjects.clear();
        m_nonStaticRigidBodies.clear();
        pushers_.clear();
    }

    // A kinematic body is moved by the game, never by the step, and never sleeps: the world's
    // passes over moving bodies (gravity, damping, integration, sleeping, motion states,
    // forces) leave it as it is, so it is kept out of their list and they walk only the
    // dynamic bodies. Those with a contact response are listed for saveKinematicState.
    using btDiscreteDynamicsWorld::addRigidBody;
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        if (!body->isKinematicObject()) return;
        const int last = m_nonStaticRigidBodies.size() - 1;
        if (last >= 0 && m_nonStaticRigidBodies[last] == body) m_nonStaticRigidBodies.pop_back();
        if (body->hasContactResponse()) pushers_.push_back(body);
    }
    void removeRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        std::erase(pushers_, body);
    }

    // The velocity of a kinematic body is what it pushes dynamic bodies with; a trigger pushes
    // nothing, so its velocity is not worked out.
    void saveKinematicState(btScalar timeStep) override {
        for (btRigidBody* body : pushers_)
            if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
    }

  private:
    std::vector<btRigidBody*> pushers_;  // kinematic bodies with a contact response, in the world
};

// The user index tells a group's box from a simulated body's.
constexpr int kGroupBox = 1;

PhysicsEntry* EntryOf(const btCollisionObject* o) {
    return o && o->getUserIndex() != kGroupBox ? static_cast<PhysicsEntry*>(o->getUserPointer())
                                               : nullptr;
}
TriggerGroupEntry* GroupOf(const btCollisionObject* o) {
    return o && o->getUserIndex() == kGroupBox
               ? static_cast<TriggerGroupEntry*>(o->getUserPointer())
               : nullptr;
}

// Whether a pair can ever produce anything: a trigger report (a trigger against another
// collider) or a collision response (a dynamic body against a solid volume). A body and the
// colliders on objects below it form one thing and never meet.
bool PairMatters(const PhysicsEntry& a, const PhysicsEntry& b) {
    bool reports = (a.trigger && b.collider) || (b.trigger && a.collider);
    bool responds = (a.dynamic || b.dynamic) && !a.trigger && !b.trigger;
    if (!reports && !responds) return false;
    if (a.object == b.object) return false;
    if (a.body && !b.body && b.object->transform().IsChildOf(a.object->transform())) return false;
    if (b.body && !a.body && a.object->transform().IsChildOf(b.object->transform())) return false;
    return true;
}

struct PairFilter : btOverlapFilterCallback {
    // Bounds the pairs the simulation tracks (each costs a manifold and time at every tick):
    // past the limit, new pairs are not made, so colliders piled on one spot never allocate
    // without bound. The loader refuses scenes that would come near it.
    const btOverlappingPairCache* cache = nullptr;
    mutable bool refused = false;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        const TriggerGroupEntry* g0 = GroupOf(o0);
        const TriggerGroupEntry* g1 = GroupOf(o1);
        if (g0 || g1) {
            // A group's box meets what any of its members could meet; each member is tested
            // when the box overlaps. A body never meets the triggers on objects below it.
            if (g0 && g1) return g0 != g1;
            const TriggerGroupEntry& g = g0 ? *g0 : *g1;
            const PhysicsEntry* other = EntryOf(g0 ? o1 : o0);
            if (!other || !other->collider) return false;
            if (other->body && (g.transform == &other->object->transform() ||
                                g.transform->IsChildOf(other->object->transform())))
                return false;
        } else {
            const PhysicsEntry* a = EntryOf(o0);
            const PhysicsEntry* b = EntryOf(o1);
            if (!a || !b || !PairMatters(*a, *b)) return false;
        }
        if (cache && cache->getNumOverlappingPairs() >= PhysicsWorld::kMaxPairs) {
            refused = true;
            return false;
        }
        return true;
    }
};

// Two colliders touching, at least one a trigger; a < b by serial.
struct Pair {
    uint32_t a, b;
    Handle colliderA, colliderB;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool SameAs(const Pair& o) const { return a == o.a && b == o.b; }
};

struct TriggerEvent {
    Pair pair;
    bool enter;
};

// A member of a trigger group meeting another volume inside the group's box: the narrow phase
// that the pair would have had in the broad phase of its own, kept while their bounds overlap.
struct SubPair {
    PhysicsEntry* member = nullptr;
    const btCollisionObject* other = nullptr;
    btCollisionAlgorithm* algorithm = nullptr;
    uint64_t tick = 0;  // the last tick the bounds overlapped
};

void GroupAwareNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info);

}  // namespace

struct PhysicsWorld::Impl {
    Engine& engine;
    PhysicsSettings settings;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<AdaptiveBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<SceneWorld> world;
    PairFilter filter;

    std::vector<PhysicsEntry*> entries;   // ascending serial
    std::vector<PhysicsEntry*> dynamics;  // the dynamic ones, as of this tick's SyncBefore
    bool unloading = false;  // between a scene's unload and the next tick or configuration
    size_t deadEntries = 0;
    uint32_t nextSerial = 1;
    double accumulator = 0;
    uint64_t ticks = 0;
    bool ticking = false;

    std::vector<std::unique_ptr<TriggerGroupEntry>> groups;
    std::vector<SubPair> subPairs;
    uint64_t narrowTick = 0;  // counts the narrow phases, to find sub-pairs no longer met

    std::vector<Pair> previous, current;  // touching trigger pairs, sorted
    std::vector<TriggerEvent> events;
    std::vector<Handle> receivers;
    bool pairLimitReported = false;

    explicit Impl(Engine& e) : engine(e) {
        InstallBulletAllocator();
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<AdaptiveBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<SceneWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                             config.get());
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher->setNearCallback(GroupAwareNearCallback);
        filter.cache = broadphase->getOverlappingPairCache();
        broadphase->m_deferedcollide = true;
        world->setGravity(ToBt(settings.gravity));
        entries.reserve(512);
        dynamics.reserve(64);
        previous.reserve(256);
        current.reserve(256);
        events.reserve(64);
        receivers.reserve(16);
        subPairs.reserve(64);
    }

    ~Impl() {
        FreeSubPairs([](const SubPair&) { return true; });
        for (auto& g : groups) {
            if (g->inWorld) world->removeRigidBody(g->bt.get());
            g->inWorld = false;
            if (g->component) g->component->entry_ = nullptr;
            for (PhysicsEntry* m : g->members) m->group = nullptr;
        }
        groups.clear();
        for (PhysicsEntry* e : entries) {
            if (e->collider) e->collider->entry_ = nullptr;
            if (e->body) e->body->entry_ = nullptr;
            DeleteBullet(*e);
            delete e;
        }
        entries.clear();
    }

    void DeleteBullet(PhysicsEntry& e) {
        if (e.group) DropMember(e);
        ForgetSubPairsOf(e.bt);
        if (e.inWorld) world->removeRigidBody(e.bt);
        e.inWorld = false;
        delete e.bt;
        delete e.shape;
        e.bt = nullptr;
        e.shape = nullptr;
    }

    PhysicsEntry* NewEntry(SceneObject& object) {
        auto* e = new PhysicsEntry;
        e->serial = nextSerial++;
        e->object = &object;
        entries.push_back(e);
        return e;
    }

    void DestroyEntry(PhysicsEntry* e) {
        DropPairs(e->serial);
        DeleteBullet(*e);
        if (unloading) {
            // The whole scene goes: one sweep later instead of a search per collider.
            e->dead = true;
            e->object = nullptr;
            e->collider = nullptr;
            e->body = nullptr;
            ++deadEntries;
            return;
        }
        entries.erase(std::find(entries.begin(), entries.end(), e));
        delete e;
    }

    // Frees the entries destroyed while the scene went.
    void Compact() {
        unloading = false;
        if (deadEntries == 0) return;
        std::erase_if(entries, [](PhysicsEntry* e) {
            if (!e->dead) return false;
            delete e;
            return true;
        });
        deadEntries = 0;
    }

    // The scene is about to go whole: every body leaves the world at once.
    void Unload() {
        accumulator = 0;
        previous.clear();
        FreeSubPairs([](const SubPair&) { return true; });
        for (auto& g : groups) g->inWorld = false;
        world->RemoveEverything(*broadphase);
        for (PhysicsEntry* e : entries) e->inWorld = false;
        unloading = true;
    }

    // A collider that goes away while touching sends no leave.
    void DropPairs(uint32_t serial) {
        std::erase_if(previous, [serial](const Pair& p) { return p.a == serial || p.b == serial; });
    }

    int Layer(const PhysicsEntry& e) const {
        int l = e.object->layer();
        return l >= 0 && l < PhysicsSettings::kMaxLayers ? l : 0;
    }

    ColliderShape WantedKind(const PhysicsEntry& e) const {
        return e.collider ? e.collider->shapeKind() : ColliderShape::Sphere;
    }

    // Sizes the volume in place for the collider's fields and the object's world scale, so that
    // a pulsing scale costs no allocation. A change of kind needs a new shape (Configure).
    void SizeShape(PhysicsEntry& e) {
        Vec3 scale = glm::abs(e.scale);
        Vec3 size = e.collider ? glm::abs(e.collider->size) : Vec3(2 * kDefaultSphereRadius);
        switch (e.kind) {
            case ColliderShape::Box: {
                auto* box = static_cast<btBoxShape*>(e.shape);
                Vec3 half = glm::max(size * scale * 0.5f, Vec3(kMinExtent));
                float margin = std::min(kBoxMargin, 0.2f * MinComponent(half));
                box->setMargin(margin);
                box->setImplicitShapeDimensions(ToBt(half - Vec3(margin)));
                break;
            }
            case ColliderShape::Sphere: {
                auto* sphere = static_cast<btSphereShape*>(e.shape);
                sphere->setUnscaledRadius(
                    std::max(size.x * 0.5f * MaxComponent(scale), kMinExtent));
                break;
            }
            case ColliderShape::Capsule: {
                // A unit capsule (radius 1, straight part 2) scaled to radius and half length.
                float r = std::max(size.x * 0.5f * std::max(scale.x, scale.z), kMinExtent);
                float half = std::max(size.y * scale.y * 0.5f - r, kMinExtent);
                e.shape->setLocalScaling(btVector3(r, half, r));
                break;
            }
        }
        e.offset = e.center * e.scale;
    }

    btTransform BodyPose(const PhysicsEntry& e) const {
        btTransform t;
        t.setRotation(ToBt(e.rotation));
        t.setOrigin(ToBt(e.position + e.rotation * e.offset));
        return t;
    }

    // (Re)builds the Bullet body from the components' current settings and the object's pose,
    // and puts it in the world. Pairs already touching stay known, so nothing is reported for
    // a body that merely changed its settings.
    void Configure(PhysicsEntry& e) {
        ForgetSubPairsOf(e.bt);
        if (e.inWorld) world->removeRigidBody(e.bt);
        e.inWorld = false;

        Transform& t = e.object->transform();
        ColliderShape kind = WantedKind(e);
        if (!e.shape || kind != e.kind) {
            delete e.shape;
            switch (kind) {
                case ColliderShape::Box:
                    e.shape = new btBoxShape(btVector3(1, 1, 1));
                    break;
                case ColliderShape::Sphere:
                    e.shape = new btSphereShape(1);
                    break;
                case ColliderShape::Capsule:
                    e.shape = new btCapsuleShape(1, 2);
                    break;
            }
            e.kind = kind;
            if (e.bt) e.bt->setCollisionShape(e.shape);
        }
        e.trigger = e.collider && e.collider->isTrigger;
        e.dynamic = e.body && !e.body->isKinematic;
        e.layer = Layer(e);
        e.size = e.collider ? e.collider->size : Vec3(0);
        e.center = e.collider ? e.collider->center : Vec3(0);
        e.scale = t.lossyScale();
        if (e.body) {
            e.mass = e.body->EffectiveMass();
            e.drag = e.body->drag;
            e.angularDrag = e.body->angularDrag;
            e.gravity = e.body->useGravity;
            e.freeze = e.body->freezeRotation;
        }
        SizeShape(e);
        e.position = t.position();
        e.rotation = t.rotation();

        if (!e.bt) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape);
            e.bt = new btRigidBody(info);
            e.bt->setUserPointer(&e);
        }
        btRigidBody& b = *e.bt;
        btTransform pose = BodyPose(e);
        b.setWorldTransform(pose);
        b.setInterpolationWorldTransform(pose);

        int flags = b.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (e.dynamic) {
            btVector3 inertia(0, 0, 0);
            e.shape->calculateLocalInertia(e.mass, inertia);
            b.setMassProps(e.mass, inertia);
            b.setCollisionFlags(flags);
            b.setDamping(std::clamp(e.drag, 0.0f, 1.0f), std::clamp(e.angularDrag, 0.0f, 1.0f));
            b.setAngularFactor(e.freeze ? 0 : 1);
            if (e.gravity) {
                b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            } else {
                b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
                b.setGravity(btVector3(0, 0, 0));
            }
            b.updateInertiaTensor();
            if (e.freeze) e.body->angularVelocity_ = Vec3(0);
            b.setLinearVelocity(ToBt(e.body->velocity_));
            b.setAngularVelocity(ToBt(e.body->angularVelocity_));
            e.lastVelocity = e.body->velocity_;
            e.lastAngular = e.body->angularVelocity_;
            b.forceActivationState(ACTIVE_TAG);
            b.setDeactivationTime(0);
        } else {
            // Everything that is not dynamic is a kinematic object to Bullet: it follows its
            // transform, pushes dynamic bodies with the velocity of its motion, and stays
            // active, so that triggers meet colliders that have no body at all.
            b.setMassProps(0, btVector3(0, 0, 0));
            b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            b.forceActivationState(DISABLE_DEACTIVATION);
        }
        if (e.group) {
            // Carried by its group's box; it takes the place in the order of pairs that a
            // fresh proxy of its own would take.
            e.uid = ++broadphase->m_gid;
            return;
        }
        AddToWorld(e);
    }

    void AddToWorld(PhysicsEntry& e) {
        world->addRigidBody(e.bt, int(1u << e.layer), int(settings.collides[size_t(e.layer)]));
        e.inWorld = true;
    }

    // ---- trigger groups ----

    TriggerGroupEntry* WantedGroup(const PhysicsEntry& e) const {
        if (groups.empty() || !e.collider || !e.trigger || e.dynamic) return nullptr;
        const Transform* parent = e.object->transform().parent();
        if (!parent) return nullptr;
        for (const auto& g : groups)
            if (g->transform == parent && g->component) return g.get();
        return nullptr;
    }

    void Join(PhysicsEntry& e, TriggerGroupEntry& g) {
        ForgetSubPairsOf(e.bt);
        if (e.inWorld) {
            e.uid = e.bt->getBroadphaseHandle()->m_uniqueId;
            world->removeRigidBody(e.bt);
            e.inWorld = false;
        } else {
            e.uid = ++broadphase->m_gid;
        }
        e.group = &g;
        g.members.push_back(&e);
    }

    // Out of its group, not yet back in the world.
    void DropMember(PhysicsEntry& e) {
        ForgetSubPairsOf(e.bt);
        std::vector<PhysicsEntry*>& m = e.group->members;
        m.erase(std::find(m.begin(), m.end(), &e));
        e.group = nullptr;
    }

    void Leave(PhysicsEntry& e) {
        DropMember(e);
        if (!unloading) AddToWorld(e);  // while the scene goes, nothing comes back
    }

    // After the poses are synchronised: each group's box around its members' bounds (widened
    // by the contact threshold, as the world widens every volume's), in the world while it has
    // members.
    void UpdateGroups() {
        for (auto& gp : groups) {
            TriggerGroupEntry& g = *gp;
            int layers = 0, collides = 0;
            btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
            const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold,
                                gContactBreakingThreshold);
            for (PhysicsEntry* m : g.members) {
                m->shape->getAabb(m->bt->getWorldTransform(), m->aabbMin, m->aabbMax);
                m->aabbMin -= pad;
                m->aabbMax += pad;
                lo.setMin(m->aabbMin);
                hi.setMax(m->aabbMax);
                layers |= int(1u << m->layer);
                collides |= int(settings.collides[size_t(m->layer)]);
            }
            if (g.members.empty() || layers != g.layers || collides != g.collides) {
                if (g.inWorld) world->removeRigidBody(g.bt.get());
                g.inWorld = false;
            }
            g.layers = layers;
            g.collides = collides;
            if (g.members.empty()) continue;
            btTransform pose;
            pose.setIdentity();
            pose.setOrigin((lo + hi) * 0.5f);
            g.shape->setImplicitShapeDimensions((hi - lo) * 0.5f);
            g.bt->setWorldTransform(pose);
            g.bt->setInterpolationWorldTransform(pose);
            if (!g.inWorld) {
                world->addRigidBody(g.bt.get(), layers, collides);
                g.inWorld = true;
            }
        }
    }

    static bool Overlap(const btVector3& min0, const btVector3& max0, const btVector3& min1,
                        const btVector3& max1) {
        return TestAabbAgainstAabb2(min0, max0, min1, max1);
    }

    // A member of a group and a volume inside the group's box: the narrow phase of the pair,
    // run at the moment the world runs every other pair's.
    void MeetMember(PhysicsEntry& m, const btCollisionObject& other, const PhysicsEntry& o,
                    int otherGroup, int otherMask, const btVector3& otherMin,
                    const btVector3& otherMax, int otherUid, const btDispatcherInfo& info) {
        if (!Overlap(m.aabbMin, m.aabbMax, otherMin, otherMax)) return;
        if (!(int(1u << m.layer) & otherMask) ||
            !(otherGroup & int(settings.collides[size_t(m.layer)])))
            return;
        if (!PairMatters(m, o)) return;
        SubPair* sp = nullptr;
        for (SubPair& p : subPairs)
            if (p.member == &m && p.other == &other) sp = &p;
        if (!sp) {
            if (TrackedPairs() >= PhysicsWorld::kMaxPairs) {
                filter.refused = true;
                return;
            }
            subPairs.push_back({&m, &other, nullptr, 0});
            sp = &subPairs.back();
        }
        sp->tick = narrowTick;
        // The lower proxy number first, as the broad phase orders its pairs.
        const btCollisionObject* o0 = m.bt;
        const btCollisionObject* o1 = &other;
        if (m.uid > otherUid) std::swap(o0, o1);
        if (!dispatcher->needsCollision(o0, o1)) return;
        btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(),
                                    -1, -1);
        btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(),
                                    -1, -1);
        if (!sp->algorithm)
            sp->algorithm =
                dispatcher->findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!sp->algorithm) return;
        btManifoldResult result(&w0, &w1);
        sp->algorithm->processCollision(&w0, &w1, info, &result);
    }

    void MeetGroup(TriggerGroupEntry& g, const btCollisionObject& other,
                   const btDispatcherInfo& info) {
        if (TriggerGroupEntry* h = GroupOf(&other)) {
            for (PhysicsEntry* b : h->members)
                for (PhysicsEntry* a : g.members)
                    MeetMember(*a, *b->bt, *b, int(1u << b->layer),
                               int(settings.collides[size_t(b->layer)]), b->aabbMin, b->aabbMax,
                               b->uid, info);
            return;
        }
        const PhysicsEntry* o = EntryOf(&other);
        const btBroadphaseProxy* proxy = other.getBroadphaseHandle();
        if (!o || !proxy) return;
        for (PhysicsEntry* m : g.members)
            MeetMember(*m, other, *o, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask,
                       proxy->m_aabbMin, proxy->m_aabbMax, proxy->m_uniqueId, info);
    }

    template <class Which>
    void FreeSubPairs(Which which) {
        std::erase_if(subPairs, [&](SubPair& p) {
            if (!which(p)) return false;
            if (p.algorithm) {
                p.algorithm->~btCollisionAlgorithm();
                dispatcher->freeCollisionAlgorithm(p.algorithm);
            }
            return true;
        });
    }

    // A body leaving the world or going away ends its pairs with group members, as leaving the
    // broad phase ends its other pairs.
    void ForgetSubPairsOf(const btCollisionObject* o) {
        if (subPairs.empty() || !o) return;
        FreeSubPairs([o](const SubPair& p) { return p.member->bt == o || p.other == o; });
    }

    int TrackedPairs() const {
        return broadphase->getOverlappingPairCache()->getNumOverlappingPairs() +
               int(subPairs.size());
    }

    bool ConfigChanged(const PhysicsEntry& e) const {
        bool trigger = e.collider && e.collider->isTrigger;
        bool dynamic = e.body && !e.body->isKinematic;
        if (trigger != e.trigger || dynamic != e.dynamic || Layer(e) != e.layer ||
            WantedKind(e) != e.kind)
            return true;
        if (e.body && (e.body->EffectiveMass() != e.mass || e.body->drag != e.drag ||
                       e.body->angularDrag != e.angularDrag || e.body->useGravity != e.gravity ||
                       e.body->freezeRotation != e.freeze))
            return true;
        // A dynamic body's inertia depends on its size.
        if (e.dynamic && e.collider &&
            (e.collider->size != e.size || e.collider->center != e.center))
            return true;
        return false;
    }

    // Before a tick: settings changed on the components, volumes that follow their transforms,
    // and what game code did to dynamic bodies since the last tick.
    void SyncBefore() {
        dynamics.clear();
        for (PhysicsEntry* ep : entries) {
            PhysicsEntry& e = *ep;
            if (ConfigChanged(e)) {
                Configure(e);
            }
            if (TriggerGroupEntry* g = WantedGroup(e); g != e.group) {
                if (e.group) Leave(e);
                if (g) Join(e, *g);
            }
            Transform& t = e.object->transform();
            bool moved = false;
            Vec3 scale = t.lossyScale();
            if (scale != e.scale ||
                (e.collider && (e.collider->size != e.size || e.collider->center != e.center))) {
                e.scale = scale;
                if (e.collider) {
                    e.size = e.collider->size;
                    e.center = e.collider->center;
                }
                SizeShape(e);
                if (e.dynamic) {
                    btVector3 inertia(0, 0, 0);
                    e.shape->calculateLocalInertia(e.mass, inertia);
                    e.bt->setMassProps(e.mass, inertia);
                    e.bt->updateInertiaTensor();
                }
                moved = true;
            }
            Vec3 p = t.position();
            Quat q = t.rotation();
            if (moved || p != e.position || q != e.rotation) {
                e.position = p;
                e.rotation = q;
                btTransform pose = BodyPose(e);
                e.bt->setWorldTransform(pose);
                if (e.dynamic) {
                    // Moved by code: the body jumps there and goes on from its velocity.
                    e.bt->setInterpolationWorldTransform(pose);
                    e.bt->activate(true);
                }
                // A kinematic body keeps its previous pose as the interpolation pose: the
                // step derives from the move the velocity with which it pushes.
            }
            if (e.dynamic) {
                PushBodyState(e);
                dynamics.push_back(&e);
            }
        }
    }

    void PushBodyState(PhysicsEntry& e) {
        RigidBody& rb = *e.body;
        btRigidBody& b = *e.bt;
        if (e.freeze) rb.angularVelocity_ = Vec3(0);
        float limit = rb.maxAngularVelocity;
        if (limit > 0 && glm::length(rb.angularVelocity_) > limit)
            rb.angularVelocity_ *= limit / glm::length(rb.angularVelocity_);
        if (rb.velocity_ != e.lastVelocity) {
            b.setLinearVelocity(ToBt(rb.velocity_));
            b.activate(true);
        }
        if (rb.angularVelocity_ != e.lastAngular) {
            b.setAngularVelocity(ToBt(rb.angularVelocity_));
            b.activate(true);
        }
        if (rb.pendingForce_ != Vec3(0)) {
            b.applyCentralForce(ToBt(rb.pendingForce_));
            b.activate(true);
        }
        if (!e.freeze && rb.pendingTorque_ != Vec3(0)) {
            b.applyTorque(ToBt(rb.pendingTorque_));
            b.activate(true);
        }
        if (!e.freeze && rb.pendingTorqueImpulse_ != Vec3(0)) {
            b.applyTorqueImpulse(ToBt(rb.pendingTorqueImpulse_));
            b.activate(true);
        }
        rb.pendingForce_ = rb.pendingTorque_ = rb.pendingTorqueImpulse_ = Vec3(0);
    }

    // After a tick: dynamic bodies write their world pose and velocities back.
    void SyncAfter() {
        for (PhysicsEntry* ep : dynamics) {
            PhysicsEntry& e = *ep;
            RigidBody& rb = *e.body;
            btRigidBody& b = *e.bt;
            float limit = rb.maxAngularVelocity;
            if (limit > 0) {
                btVector3 w = b.getAngularVelocity();
                btScalar len = w.length();
                if (len > limit) b.setAngularVelocity(w * (limit / len));
            }
            rb.velocity_ = e.lastVelocity = FromBt(b.getLinearVelocity());
            rb.angularVelocity_ = e.lastAngular = FromBt(b.getAngularVelocity());

            const btTransform& pose = b.getWorldTransform();
            Quat q = glm::normalize(FromBt(pose.getRotation()));
            Vec3 p = FromBt(pose.getOrigin()) - q * e.offset;
            Transform& t = e.object->transform();
            if (p != e.position || q != e.rotation) {
                t.SetPositionAndRotation(p, q);
                // Keep what the transform holds (it may round), so that only a move by code
                // counts as a move at the next tick.
                e.position = t.position();
                e.rotation = t.rotation();
            }
        }
    }

    // The touching trigger pairs of this tick, from the narrow phase's contact manifolds.
    void CollectPairs() {
        current.clear();
        int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const PhysicsEntry* a = EntryOf(m->getBody0());
            const PhysicsEntry* b = EntryOf(m->getBody1());
            if (!a || !b || !a->collider || !b->collider || !(a->trigger || b->trigger)) continue;
            bool touching = false;
            for (int k = 0; k < m->getNumContacts() && !touching; ++k)
                touching = m->getContactPoint(k).getDistance() < 0;
            if (!touching) continue;
            if (a->serial > b->serial) std::swap(a, b);
            current.push_back({a->serial, b->serial, a->collider->handle(), b->collider->handle()});
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end(),
                                  [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                      current.end());

        // Leaves first, then entries, each in creation order: moving from one zone straight
        // into a touching one ends inside the second.
        events.clear();
        size_t i = 0, j = 0;
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
                events.push_back({previous[i++], false});
            } else if (i == previous.size() || current[j] < previous[i]) {
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        i = j = 0;
        while (j < current.size()) {
            if (i == previous.size() || current[j] < previous[i]) {
                events.push_back({current[j++], true});
            } else if (previous[i] < current[j]) {
                ++i;
            } else {
                ++i;
                ++j;
            }
        }
        previous.swap(current);
    }

    // The collider behind a handle if it is still simulated as the same body and its object
    // is not about to be destroyed.
    static Collider* Live(Handle h, uint32_t serial) {
        auto* c = static_cast<Collider*>(detail::ComponentAt(h));
        if (!c || !c->entry_ || c->entry_->serial != serial || c->object().destroyPending())
            return nullptr;
        return c;
    }

    void Deliver(Handle self, uint32_t selfSerial, Handle other, uint32_t otherSerial, bool enter) {
        Collider* me = Live(self, selfSerial);
        if (!me || !Live(other, otherSerial)) return;
        // Callbacks may add or remove components: walk a copy of the handles.
        receivers.clear();
        for (const auto& c : me->object().components()) receivers.push_back(c->handle());
        for (size_t i = 0; i < receivers.size(); ++i) {
            Collider* you = Live(other, otherSerial);
            if (!you || !Live(self, selfSerial)) return;
            Component* c = detail::ComponentAt(receivers[i]);
            if (!c || !c->isActiveAndEnabled()) continue;
            if (enter) {
                c->OnTriggerEnter(*you);
            } else {
                c->OnTriggerExit(*you);
            }
        }
    }

    void Dispatch() {
        for (size_t i = 0; i < events.size(); ++i) {
            TriggerEvent ev = events[i];
            Deliver(ev.pair.colliderA, ev.pair.a, ev.pair.colliderB, ev.pair.b, ev.enter);
            Deliver(ev.pair.colliderB, ev.pair.b, ev.pair.colliderA, ev.pair.a, ev.enter);
        }
        events.clear();
    }

    void Tick() {
        if (ticking) return;  // a trigger callback asked for a tick: not inside one
        ticking = true;
        Compact();
        SyncBefore();
        UpdateGroups();
        ++narrowTick;
        world->stepSimulation(PhysicsWorld::kFixedTick, 0, PhysicsWorld::kFixedTick);
        if (!subPairs.empty()) {
            const uint64_t now = narrowTick;
            FreeSubPairs([now](const SubPair& p) { return p.tick != now; });
        }
        broadphase->ChooseForNextTick(int(entries.size()));
        ++ticks;
        SyncAfter();
        if (filter.refused && !pairLimitReported) {
            std::fprintf(stderr,
                         "gobble: more than %d colliders overlap in pairs; the physics ignores the "
                         "pairs past that\n",
                         PhysicsWorld::kMaxPairs);
            pairLimitReported = true;
        }
        CollectPairs();
        Dispatch();
        ticking = false;
    }
};

namespace {

void GroupAwareNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    TriggerGroupEntry* g0 = GroupOf(o0);
    TriggerGroupEntry* g1 = GroupOf(o1);
    if (!g0 && !g1) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    } else if (g0) {
        g0->world->MeetGroup(*g0, *o1, info);
    } else {
        g1->world->MeetGroup(*g1, *o0, info);
    }
}

}  // namespace

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) return;
    Impl& w = *impl_;
    w.accumulator += double(dt);
    const double tick = double(kFixedTick);
    const double tolerance = 1e-7;  // a frame of exactly one tick runs exactly one tick
    int ran = 0;
    while (w.accumulator + tolerance >= tick && ran < kMaxTicksPerFrame) {
        w.accumulator -= tick;
        Tick();
        ++ran;
    }
    if (w.accumulator + tolerance >= tick) w.accumulator = std::fmod(w.accumulator, tick);
    if (w.accumulator < 0) w.accumulator = 0;
}

void PhysicsWorld::Tick() {
    impl_->Tick();
}

void PhysicsWorld::OnSceneUnload() {
    impl_->Unload();
}

// What the scene's colliders left is freed now, not at the next tick: scenes replaced faster
// than a tick (a restart every frame) would otherwise pile them up.
void PhysicsWorld::OnSceneGone() {
    impl_->Compact();
}

void PhysicsWorld::SetSettings(const PhysicsSettings& settings) {
    Impl& w = *impl_;
    w.settings = settings;
    w.world->setGravity(ToBt(settings.gravity));
    // New filters only take effect on fresh proxies.
    w.Compact();
    for (PhysicsEntry* e : w.entries) w.Configure(*e);
}

const PhysicsSettings& PhysicsWorld::settings() const {
    return impl_->settings;
}
uint64_t PhysicsWorld::tickCount() const {
    return impl_->ticks;
}
int PhysicsWorld::bodyCount() const {
    return int(impl_->entries.size() - impl_->deadEntries);
}
int PhysicsWorld::entriesHeld() const {
    return int(impl_->entries.size());
}
int PhysicsWorld::touchingTriggerPairs() const {
    return int(impl_->previous.size());
}

int PhysicsWorld::trackedPairs() const {
    return impl_->TrackedPairs();
}

int PhysicsWorld::broadphaseEntries() const {
    return impl_->world->getNumCollisionObjects();
}

void PhysicsWorld::Add(TriggerGroup& g) {
    if (g.entry_) return;
    Impl& w = *impl_;
    auto entry = std::make_unique<TriggerGroupEntry>();
    entry->component = &g;
    entry->transform = &g.transform();
    entry->world = impl_.get();
    entry->shape = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    entry->shape->setMargin(0);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, entry->shape.get());
    entry->bt = std::make_unique<btRigidBody>(info);
    entry->bt->setUserPointer(entry.get());
    entry->bt->setUserIndex(kGroupBox);
    entry->bt->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
    entry->bt->forceActivationState(DISABLE_DEACTIVATION);
    g.entry_ = entry.get();
    w.groups.push_back(std::move(entry));
    // The children join at the next tick.
}

void PhysicsWorld::Remove(TriggerGroup& g) {
    TriggerGroupEntry* entry = g.entry_;
    if (!entry) return;
    Impl& w = *impl_;
    g.entry_ = nullptr;
    while (!entry->members.empty()) w.Leave(*entry->members.back());
    if (entry->inWorld) w.world->removeRigidBody(entry->bt.get());
    std::erase_if(w.groups, [entry](const auto& p) { return p.get() == entry; });
}

void PhysicsWorld::Add(Collider& c) {
    if (c.entry_) return;
    Impl& w = *impl_;
    // Joins a rigid body on the same object that was simulated without a volume.
    RigidBody* rb = c.object().GetComponent<RigidBody>();
    PhysicsEntry* e =
        rb && rb->entry_ && !rb->entry_->collider ? rb->entry_ : w.NewEntry(c.object());
    e->collider = &c;
    c.entry_ = e;
    w.Configure(*e);
}

void PhysicsWorld::Remove(Collider& c) {
    PhysicsEntry* e = c.entry_;
    if (!e) return;
    Impl& w = *impl_;
    c.entry_ = nullptr;
    e->collider = nullptr;
    if (e->body) {
        w.DropPairs(e->serial);
        w.Configure(*e);  // the body goes on as a small sphere
    } else {
        w.DestroyEntry(e);
    }
}

void PhysicsWorld::Add(RigidBody& b) {
    if (b.entry_) return;
    Impl& w = *impl_;
    // A body added to an object that already has a collider makes that collider's volume
    // the body's: a falling item keeps its shape.
    // With several, a solid one is preferred: a body whose volume is a trigger falls through
    // everything; the others keep following the object.
    PhysicsEntry* e = nullptr;
    for (const auto& comp : b.object().components()) {
        auto* col = dynamic_cast<Collider*>(comp.get());
        if (!col || !col->entry_ || col->entry_->body) continue;
        if (!e || (e->collider->isTrigger && !col->isTrigger)) e = col->entry_;
    }
    if (!e) e = w.NewEntry(b.object());
    e->body = &b;
    b.entry_ = e;
    w.Configure(*e);
}

void PhysicsWorld::Remove(RigidBody& b) {
    PhysicsEntry* e = b.entry_;
    if (!e) return;
    Impl& w = *impl_;
    b.entry_ = nullptr;
    e->body = nullptr;
    if (e->collider) {
        w.Configure(*e);  // the collider stays, following its transform
    } else {
        w.DestroyEntry(e);
    }
}

void PhysicsWorld::Reconfigure(RigidBody& b) {
    if (b.entry_) impl_->Configure(*b.entry_);
}

Vec3 PhysicsWorld::AngularImpulseResponse(const RigidBody& b, Vec3 torque) const {
    if (!b.entry_ || !b.entry_->dynamic) return Vec3(0);
    return FromBt(b.entry_->bt->getInvInertiaTensorWorld() * ToBt(torque));
}

}  // namespace gobble
