#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/random.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/services.h"
#include "platform/time/scheduler.h"

namespace gobble {

// The services an engine is given. Any left empty is replaced by its test form, owned by the
// engine, so that a test only sets what it looks at.
struct Services {
    PreferenceStore* prefs = nullptr;
    AnalyticsReporter* analytics = nullptr;
    Haptics* haptics = nullptr;
    Clock* clock = nullptr;
    PointerInput* pointer = nullptr;
};

// An engine service that runs at a fixed place in the frame (physics, tweens). Created on first
// use by Engine::GetSubsystem<T>(), which needs `static constexpr Stage kStage`.
class Subsystem {
  public:
    // Passive: never stepped, only kept (the registry of drawn components).
    enum class Stage { Physics, Tweens, Passive };
    virtual ~Subsystem() = default;
    virtual void Step(float dt) = 0;
    // The scene is about to be replaced whole.
    virtual void OnSceneUnload() {}
    // The scene is gone, every object and component of it freed (before the next is built).
    virtual void OnSceneGone() {}
};

// Builds scene `index` into the engine; false (with a message on stderr) when it cannot.
using SceneLoader = std::function<bool(Engine&, int index)>;

class Engine {
  public:
    explicit Engine(Services services = {}, uint64_t seed = 1);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // One frame of `dt` seconds.
    void Step(float dt);

    // ---- objects ----
    SceneObject& CreateObject(std::string name = "", Transform* parent = nullptr);
    // Destroys the object and its children at the end of the frame (or once `delay` seconds of
    // game time have passed, then at the end of that frame).
    void Destroy(SceneObject& object, float delay = 0);
    // Removes a component at the end of the frame (or after `delay`).
    void Destroy(Component& component, float delay = 0);
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    // Live components whose Start is still to come (those on inactive objects are not held).
    size_t pendingStarts() const { return startQueue_.size(); }
    // The queue itself, in no particular order: a component disabled since it joined stays in
    // it until its turn comes (and is passed over then, unless enabled again).
    const std::vector<Component*>& startQueue() const { return startQueue_; }
    // The first root object called `name`; "a/b" walks down from a root.
    SceneObject* Find(const std::string& path) const;

    // While a batch is open, added components get Awake and OnEnable only when it closes, in
    // the order they were added: the scene loader fills their fields first. Batches nest; the
    // outermost EndBatch wakes them all.
    void BeginBatch();
    void EndBatch();

    // ---- time ----
    double time() const { return time_; }
    uint64_t frameCount() const { return frame_; }
    float deltaTime() const { return dt_; }
    Scheduler& scheduler() { return scheduler_; }

    // ---- services ----
    const PointerState& pointer() const { return pointer_; }
    Random& random() { return random_; }
    PreferenceStore& prefs() { return *services_.prefs; }
    AnalyticsReporter& analytics() { return *services_.analytics; }
    Haptics& haptics() { return *services_.haptics; }
    Clock& clock() { return *services_.clock; }
    void SetPointerInput(PointerInput* p);
    AssetStore& assets() { return assets_; }

    template <class T>
    T& GetSubsystem() {
        auto it = subsystems_.find(typeid(T));
        if (it != subsystems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        AddSubsystem(typeid(T), T::kStage, std::move(owned));
        return ref;
    }
    template <class T>
    T* FindSubsystem() const {
        auto it = subsystems_.find(typeid(T));
        return it == subsystems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // ---- scenes ----
    void SetSceneLoader(SceneLoader loader) { loader_ = std::move(loader); }
    // Replaces the scene at the end of the frame.
    void LoadScene(int index);
    // Replaces the scene now (start-up, tests). False if the loader failed. Asked for during a
    // frame, it waits for the end of the frame like LoadScene.
    bool LoadSceneNow(int index);
    int activeSceneIndex() const { return activeScene_; }
    int sceneLoadCount() const { return sceneLoads_; }

    // ---- application ----
    void ApplicationPause(bool paused);
    void ApplicationQuit();
    // Destroys every object now (at quit, or before the engine goes).
    void DestroyAllNow();

    // Called by SceneObject and Component.
    void ComponentAdded(Component& c, bool overridesUpdate);
    void SetUpdatePaused(Component& c, bool paused);
    void ActivateSubtree(SceneObject& o);
    void DeactivateSubtree(SceneObject& o);
    void ComponentEnabledChanged(Component& c);

  private:
    void AddSubsystem(std::type_index type, Subsystem::Stage stage, std::unique_ptr<Subsystem> s);
    void StartPending(uint64_t createdSince = 0);
    void RunUpdates(float dt);
    void EndOfFrame();
    void DestroyNow(SceneObject& o);
    void TearDown(SceneObject& o);
    void RemoveComponentNow(Component& c);
    void Wake(Component& c);
    void Enliven(Component& c);
    void QueueStart(Component& c);
    void ForgetRemoved();
    static bool CreatedLater(const Component* a, const Component* b);
    void Kill(Component& c);
    std::vector<Handle> LiveComponents() const;

    Services services_;
    std::unique_ptr<PreferenceStore> ownPrefs_;
    std::unique_ptr<AnalyticsReporter> ownAnalytics_;
    std::unique_ptr<Haptics> ownHaptics_;
    std::unique_ptr<Clock> ownClock_;
    std::unique_ptr<PointerInput> ownPointer_;

    double time_ = 0;
    uint64_t frame_ = 0;
    float dt_ = 0;
    Scheduler scheduler_{time_, frame_};
    PointerState pointer_;
    Random random_;
    AssetStore assets_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // Update overriders, creation order; a null component is gone.
    struct UpdateEntry {
        Component* component = nullptr;
        bool paused = false;
    };
    std::vector<UpdateEntry> updateList_;
    // Live components whose Start is due, as a heap on creation order (only those: a component
    // on an inactive object joins when it becomes live).
    std::vector<Component*> startQueue_;
    std::vector<Component*> startLater_;      // passed by during a Start pass
    std::vector<SceneObject*> deactivating_;  // subtrees being deactivated, innermost last
    std::vector<Transform*> activating_;      // children of the objects being activated
    uint64_t created_ = 0;                    // components
    uint64_t objectsCreated_ = 0;             // scene objects
    bool updateListHoles_ = false;
    int batchDepth_ = 0;
    std::vector<Component*> batch_;

    struct Delayed {
        Handle handle;
        bool isObject;
        double due;
    };
    std::vector<Delayed> delayed_;
    std::vector<Handle> pendingObjects_;
    std::vector<Handle> pendingComponents_;
    std::vector<Handle> destroying_, removing_;  // the lists above being worked through
    std::vector<SceneObject*> dying_;            // subtrees being torn down, innermost last

    std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
    std::vector<Subsystem*> physicsStages_, tweenStages_;

    SceneLoader loader_;
    int activeScene_ = -1;
    int requestedScene_ = -1;
    bool inStep_ = false;
    bool destroyingAll_ = false;  // DestroyAllNow clears the queues once at its end
    int sceneLoads_ = 0;
};

}  // namespace gobble
