#pragma once
#include <cstdint>
#include <string>

#include "platform/block_pools.h"
#include "platform/scene/handle.h"
#include "platform/scene/ref.h"
#include "platform/time/sequence.h"

namespace gobble {

class SceneObject;
class Transform;
class Engine;
class Collider;

// A behaviour attached to a scene object. Every hook is optional. Only components that
// override Update are visited each frame. Made from the block pools, so that the components of
// one type lie in the order they were added, the order the frame visits them in.
class Component : public PooledAllocation {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    Handle handle() const { return handle_; }
    // Counts up as components are added, across all objects (the order Start follows).
    uint64_t creationOrder() const { return creation_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;

    // Timed sequences owned by this component. The first step runs inside StartSequence.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();

    // While paused, Update is not called (nor is the component read): for one with nothing to
    // do until something happens, among thousands of its kind (food waiting on the track). It
    // keeps its place in the order of updates. Components start unpaused.
    void SetUpdatePaused(bool paused);

    // Hooks called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float dt) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* object_ = nullptr;
    Handle handle_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and OnDisable not yet
    bool removed_ = false;
    bool batched_ = false;    // waits for the open batch to close
    bool destroyed_ = false;  // OnDestroy delivered (or due, the component never woke)
    bool updates_ = false;
    bool queuedForStart_ = false;  // in the engine's Start queue
    int updateIndex_ = -1;
    uint64_t creation_ = 0;  // creation order, which Start follows
};

}  // namespace gobble

#include "platform/scene/scene_object.h"

namespace gobble {
template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
}  // namespace gobble
