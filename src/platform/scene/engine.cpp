#include "platform/scene/engine.h"

#include <algorithm>
#include <cstdio>

namespace gobble {

static constexpr double kDueTolerance = 1e-6;

Engine::Engine(Services services, uint64_t seed) : services_(services), random_(seed) {
    if (!services_.prefs) {
        ownPrefs_ = std::make_unique<MemoryPreferenceStore>();
        services_.prefs = ownPrefs_.get();
    }
    if (!services_.analytics) {
        ownAnalytics_ = std::make_unique<RecordingAnalytics>();
        services_.analytics = ownAnalytics_.get();
    }
    if (!services_.haptics) {
        ownHaptics_ = std::make_unique<RecordingHaptics>();
        services_.haptics = ownHaptics_.get();
    }
    if (!services_.clock) {
        ownClock_ = std::make_unique<FakeClock>();
        services_.clock = ownClock_.get();
    }
    if (!services_.pointer) {
        ownPointer_ = std::make_unique<ScriptedPointer>();
        services_.pointer = ownPointer_.get();
    }
    updateList_.reserve(1024);
    startQueue_.reserve(256);
    startLater_.reserve(64);
    deactivating_.reserve(64);
    activating_.reserve(64);
    pendingObjects_.reserve(64);
    pendingComponents_.reserve(64);
    destroying_.reserve(64);
    removing_.reserve(64);
    dying_.reserve(256);
}

Engine::~Engine() {
    DestroyAllNow();
}

void Engine::SetPointerInput(PointerInput* p) {
    services_.pointer = p ? p : ownPointer_.get();
    if (!services_.pointer) {
        ownPointer_ = std::make_unique<ScriptedPointer>();
        services_.pointer = ownPointer_.get();
    }
}

// The frame. Every step is here, once, in order.
void Engine::Step(float dt) {
    inStep_ = true;
    dt_ = dt;
    time_ += double(dt);
    ++frame_;

    // 1. Input first, so that every step of the frame sees the same pointer state.
    pointer_ = services_.pointer->Sample();

    // 2. Start before the first Update, so that components see each other's start-up state;
    //    components added since the last frame get theirs here.
    StartPending();

    // 3. Physics in fixed ticks, each followed by its trigger callbacks: contacts (triggers
    //    entered and left) are known before the per-frame steps react to them.
    const uint64_t beforeContacts = created_;
    for (Subsystem* s : physicsStages_) s->Step(dt);
    // Components the contact callbacks created (those a trigger adds to what it touched) start
    // now, so they take their start-up state before this frame's per-frame steps move anything.
    StartPending(beforeContacts);

    // 4. Per-frame steps in creation order. Components added during the pass wait for the next
    //    frame, so the pass never walks a list that changes under it.
    RunUpdates(dt);

    // 5. Tweens after the per-frame steps: an animated transform ends the frame where the tween
    //    puts it, whatever a component wrote before.
    for (Subsystem* s : tweenStages_) s->Step(dt);

    // 6. Timed sequences whose wait has come, after all per-frame steps.
    scheduler_.ResumeDue();

    // 7. Removals and destroys wait until nothing walks the scene any more; a scene load
    //    replaces the scene last.
    EndOfFrame();
    inStep_ = false;

    // 8. What the frame saved is stored in one commit: a level's bonus and its completion, saved
    //    in the same frame, reach the disk together or not at all.
    services_.prefs->Flush();
}

// The Start queue is a min-heap on creation order.
bool Engine::CreatedLater(const Component* a, const Component* b) {
    return a->creation_ > b->creation_;
}

// Starts the live components in creation order, as a walk over every component ever created
// would: one that becomes live during the pass starts in it if it was created before the pass
// and after the one starting now; otherwise it waits for the next pass. Those created before
// `createdSince` wait for the next pass too.
void Engine::StartPending(uint64_t createdSince) {
    const uint64_t createdBefore = created_;
    uint64_t reached = createdSince;
    while (!startQueue_.empty() && startQueue_.front()->creation_ < createdBefore) {
        std::pop_heap(startQueue_.begin(), startQueue_.end(), CreatedLater);
        Component* c = startQueue_.back();
        startQueue_.pop_back();
        if (c->creation_ < reached && c->live_ && !c->started_) {
            startLater_.push_back(c);  // passed by already
            continue;
        }
        c->queuedForStart_ = false;
        // Gone out of play again (it comes back when live again), or started already.
        if (!c->live_ || c->started_) continue;
        reached = c->creation_;
        c->started_ = true;
        c->Start();
    }
    for (Component* c : startLater_) {
        startQueue_.push_back(c);
        std::push_heap(startQueue_.begin(), startQueue_.end(), CreatedLater);
    }
    startLater_.clear();
}

void Engine::QueueStart(Component& c) {
    if (c.started_ || c.queuedForStart_ || destroyingAll_) return;
    c.queuedForStart_ = true;
    startQueue_.push_back(&c);
    std::push_heap(startQueue_.begin(), startQueue_.end(), CreatedLater);
}

// Drops removed components from the queues before they are freed. While everything goes at
// once the queues are emptied at the end instead.
void Engine::ForgetRemoved() {
    if (destroyingAll_) return;
    size_t before = startQueue_.size();
    auto removed = [](Component* c) { return c->removed_; };
    std::erase_if(startQueue_, removed);
    if (startQueue_.size() != before)
        std::make_heap(startQueue_.begin(), startQueue_.end(), CreatedLater);
    std::erase_if(batch_, removed);
}

void Engine::RunUpdates(float dt) {
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        // A paused component is skipped without being read.
        if (updateList_[i].paused) continue;
        Component* c = updateList_[i].component;
        if (c && c->live_ && c->started_) c->Update(dt);
    }
}

void Engine::SetUpdatePaused(Component& c, bool paused) {
    if (c.updateIndex_ >= 0) updateList_[size_t(c.updateIndex_)].paused = paused;
}

void Engine::EndOfFrame() {
    if (!delayed_.empty()) {
        for (size_t i = 0; i < delayed_.size();) {
            if (delayed_[i].due <= time_ + kDueTolerance) {
                (delayed_[i].isObject ? pendingObjects_ : pendingComponents_)
                    .push_back(delayed_[i].handle);
                delayed_[i] = delayed_.back();
                delayed_.pop_back();
            } else {
                ++i;
            }
        }
    }
    // A destroy hook may ask for more destroys; they are done in the same end of frame.
    for (int round = 0; round < 16 && (!pendingComponents_.empty() || !pendingObjects_.empty());
         ++round) {
        // The two lists trade places with two kept ones, so that the hooks' destroys gather in
        // a list with room and the first destroy of the next frame allocates nothing either.
        removing_.swap(pendingComponents_);
        for (Handle h : removing_)
            if (Component* c = detail::ComponentAt(h)) RemoveComponentNow(*c);
        removing_.clear();
        destroying_.swap(pendingObjects_);
        bool any = false;
        for (Handle h : destroying_)
            if (SceneObject* o = detail::ObjectAt(h)) {
                TearDown(*o);
                any = true;
            }
        destroying_.clear();
        if (any) {
            std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) {
                return o->destroyPending_ && o->handle_.index == 0;
            });
        }
    }
    if (updateListHoles_) {
        updateListHoles_ = false;
        std::erase_if(updateList_, [](const UpdateEntry& u) { return !u.component; });
        for (size_t i = 0; i < updateList_.size(); ++i)
            updateList_[i].component->updateIndex_ = int(i);
    }
    if (requestedScene_ >= 0) {
        int index = requestedScene_;
        requestedScene_ = -1;
        inStep_ = false;  // nothing of the frame is on the stack any more
        LoadSceneNow(index);
    }
}

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *objects_.back();
    o.creation_ = objectsCreated_++;
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

void Engine::Destroy(SceneObject& object, float delay) {
    if (delay > 0) {
        delayed_.push_back({object.handle(), true, time_ + double(delay)});
        return;
    }
    object.destroyPending_ = true;
    pendingObjects_.push_back(object.handle());
}

void Engine::Destroy(Component& component, float delay) {
    if (delay > 0) {
        delayed_.push_back({component.handle(), false, time_ + double(delay)});
        return;
    }
    pendingComponents_.push_back(component.handle());
}

SceneObject* Engine::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->transform().parent() || o->name() != root || o->destroyPending_) continue;
        if (slash == std::string::npos) return o.get();
        if (SceneObject* found = o->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Engine::BeginBatch() {
    ++batchDepth_;
}

void Engine::EndBatch() {
    // Batches nest: only the outermost end wakes what all of them added.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<Component*> batch;
    batch.swap(batch_);
    std::vector<Handle> handles;
    handles.reserve(batch.size());
    for (Component* c : batch) {
        c->batched_ = false;
        handles.push_back(c->handle());
    }
    for (Handle h : handles)
        if (Component* c = detail::ComponentAt(h)) Wake(*c);
}

void Engine::ComponentAdded(Component& c, bool overridesUpdate) {
    c.handle_ = HandleTable::Allocate(&c);
    c.updates_ = overridesUpdate;
    if (overridesUpdate) {
        c.updateIndex_ = int(updateList_.size());
        updateList_.push_back({&c, false});
    }
    c.creation_ = created_++;
    if (batchDepth_ > 0) {
        c.batched_ = true;
        batch_.push_back(&c);
    } else {
        Wake(c);
    }
}

void Engine::Wake(Component& c) {
    if (c.removed_ || !c.object_->activeInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (c.enabled_ && !c.live_ && !c.removed_ && c.object_->activeInHierarchy()) Enliven(c);
}

void Engine::Enliven(Component& c) {
    c.live_ = true;
    QueueStart(c);
    c.OnEnable();
}

void Engine::Kill(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.OnDisable();
}

void Engine::ComponentEnabledChanged(Component& c) {
    if (c.enabled_) {
        if (c.awoken_ && !c.live_ && c.object_->activeInHierarchy()) Enliven(c);
    } else {
        Kill(c);
    }
}

void Engine::ActivateSubtree(SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    // Components of an open batch wake when it closes; the others wake now.
    for (size_t i = 0; i < o.components_.size(); ++i)
        if (!o.components_[i]->batched_) Wake(*o.components_[i]);
    // The children as they were before the hooks ran, copied to the end of a buffer kept
    // between calls; the calls below copy theirs after them and give the room back.
    std::vector<Transform*>& children = activating_;
    const size_t first = children.size();
    const std::vector<Transform*>& now = o.transform().children();
    children.insert(children.end(), now.begin(), now.end());
    const size_t end = children.size();
    for (size_t i = first; i < end; ++i)
        if (children[i]->object().activeSelf_) ActivateSubtree(children[i]->object());
    children.resize(first);
}

void Engine::DeactivateSubtree(SceneObject& o) {
    // Every OnDisable first, then the sequences stop: one that an OnDisable starts on a
    // component already disabled stops too. The subtree is gathered at the end of a buffer
    // kept between calls (no allocation once it is big enough); a hook that deactivates
    // another subtree gathers that one after it and gives the room back before returning.
    std::vector<SceneObject*>& gone = deactivating_;
    const size_t first = gone.size();
    gone.push_back(&o);
    for (size_t i = first; i < gone.size(); ++i)
        for (Transform* t : gone[i]->transform().children())
            if (t->object().activeSelf_) gone.push_back(&t->object());
    const size_t end = gone.size();
    for (size_t k = first; k < end; ++k) {
        SceneObject* s = gone[k];
        for (size_t i = 0; i < s->components_.size(); ++i) Kill(*s->components_[i]);
    }
    for (size_t k = first; k < end; ++k) {
        SceneObject* s = gone[k];
        if (!s->activeInHierarchy())
            for (size_t i = 0; i < s->components_.size(); ++i)
                scheduler_.StopAll(*s->components_[i]);
    }
    gone.resize(first);
}

void Engine::RemoveComponentNow(Component& c) {
    if (c.removed_) return;
    Kill(c);
    scheduler_.StopAll(c);
    if (c.awoken_) c.OnDestroy();
    scheduler_.StopAll(c);
    c.removed_ = true;
    if (c.updateIndex_ >= 0) {
        updateList_[size_t(c.updateIndex_)] = {};
        updateListHoles_ = true;
    }
    ForgetRemoved();
    auto& comps = c.object_->components_;
    auto it =
        std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);  // deletes the component
}

// Hooks may keep adding to what is being torn down (a component that spawns another from its
// OnDestroy); after this many rounds the rest goes without hooks.
static constexpr int kMaxHookRounds = 16;

// Destroys the subtree of `o` now: every component gets OnDisable and then OnDestroy, its
// sequences stop, and the objects leave the scene. The memory goes in EndOfFrame's sweep.
// The hooks may add components to the dying objects, create children under them or start
// sequences on them; all of that goes with them, so nothing outlives what it refers to.
void Engine::TearDown(SceneObject& o) {
    if (o.handle_.index == 0 || o.tearingDown_) return;
    // The subtree is gathered at the end of a buffer kept between calls, from `first` on (a
    // hook that tears down another subtree gathers it after this one and gives the room back).
    // Read by index: such a hook may move the buffer.
    std::vector<SceneObject*>& dying = dying_;
    const size_t first = dying.size();
    dying.push_back(&o);
    o.tearingDown_ = true;
    // Adds every object under the dying ones that is not in the list yet.
    auto collect = [&dying, first] {
        for (size_t i = first; i < dying.size(); ++i)
            for (Transform* t : dying[i]->transform().children()) {
                SceneObject& child = t->object();
                if (child.tearingDown_) continue;
                child.tearingDown_ = true;
                dying.push_back(&child);
            }
    };
    for (int round = 0; round < kMaxHookRounds; ++round) {
        collect();
        bool ran = false;
        for (size_t k = first; k < dying.size(); ++k) {
            SceneObject* s = dying[k];
            s->destroyPending_ = true;
            for (size_t i = 0; i < s->components_.size(); ++i) {
                Component& c = *s->components_[i];
                if (!c.live_) continue;
                Kill(c);
                scheduler_.StopAll(c);
                ran = true;
            }
        }
        for (size_t k = first; k < dying.size(); ++k) {
            SceneObject* s = dying[k];
            for (size_t i = 0; i < s->components_.size(); ++i) {
                Component& c = *s->components_[i];
                if (c.destroyed_ || c.removed_) continue;
                c.destroyed_ = true;
                ran = true;
                if (c.awoken_) c.OnDestroy();
            }
        }
        if (!ran) break;
    }
    collect();
    const size_t end = dying.size();
    // Leave every parent that stays: the root's, and any a hook moved a dying object under.
    for (size_t k = first; k < end; ++k) {
        Transform* p = dying[k]->transform().parent();
        if (p && !p->object().tearingDown_) dying[k]->transform().SetParent(nullptr, false);
    }
    for (size_t k = first; k < end; ++k) {
        SceneObject* s = dying[k];
        s->destroyPending_ = true;
        for (auto& c : s->components_) {
            c->removed_ = true;
            scheduler_.StopAll(*c);
            if (c->updateIndex_ >= 0) {
                updateList_[size_t(c->updateIndex_)] = {};
                updateListHoles_ = true;
            }
        }
    }
    // One sweep of the queues for the whole subtree, before the components are freed.
    ForgetRemoved();
    for (size_t k = first; k < end; ++k) {
        SceneObject* s = dying[k];
        s->components_.clear();
        HandleTable::Release(s->handle_);
        s->handle_ = {};
    }
    dying.resize(first);
}

void Engine::DestroyAllNow() {
    for (auto& [type, s] : subsystems_) s->OnSceneUnload();
    destroyingAll_ = true;
    startQueue_.clear();  // nothing of this scene starts any more
    // Objects that destroy hooks create meanwhile go too.
    for (int round = 0; round < kMaxHookRounds; ++round) {
        std::vector<SceneObject*> roots;
        for (auto& o : objects_)
            if (!o->transform().parent() && o->handle_.index != 0) roots.push_back(o.get());
        if (roots.empty()) break;
        for (SceneObject* r : roots) TearDown(*r);
    }
    for (auto& o : objects_)
        for (auto& c : o->components_) c->removed_ = true;
    // No component is left to own a sequence.
    scheduler_.StopEverything();
    objects_.clear();
    updateList_.clear();
    updateListHoles_ = false;
    startQueue_.clear();
    batch_.clear();
    destroyingAll_ = false;
    delayed_.clear();
    pendingObjects_.clear();
    pendingComponents_.clear();
    for (auto& [type, s] : subsystems_) s->OnSceneGone();
}

void Engine::LoadScene(int index) {
    requestedScene_ = index;
}

bool Engine::LoadSceneNow(int index) {
    if (inStep_) {
        // Replacing the scene now would free components that are still running this frame:
        // the load waits for the end of the frame, as LoadScene does.
        LoadScene(index);
        return true;
    }
    DestroyAllNow();
    // A load asked for by the outgoing scene's hooks is dropped with it; one the incoming scene
    // asks for while it is built happens at the next end of frame.
    requestedScene_ = -1;
    activeScene_ = index;
    ++sceneLoads_;
    if (!loader_) return true;
    return loader_(*this, index);
}

// The enabled components on active objects, as handles: a hook may remove or add others.
std::vector<Handle> Engine::LiveComponents() const {
    std::vector<Handle> live;
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->live_) live.push_back(c->handle());
    return live;
}

void Engine::ApplicationPause(bool paused) {
    for (Handle h : LiveComponents())
        if (Component* c = detail::ComponentAt(h)) c->OnApplicationPause(paused);
}

void Engine::ApplicationQuit() {
    for (Handle h : LiveComponents())
        if (Component* c = detail::ComponentAt(h)) c->OnApplicationQuit();
}

void Engine::AddSubsystem(std::type_index type, Subsystem::Stage stage,
                          std::unique_ptr<Subsystem> s) {
    Subsystem* raw = s.get();
    subsystems_.emplace(type, std::move(s));
    if (stage == Subsystem::Stage::Physics) physicsStages_.push_back(raw);
    if (stage == Subsystem::Stage::Tweens) tweenStages_.push_back(raw);
}

}  // namespace gobble
