#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/block_pools.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace gobble {

class Component;
class Engine;

// A node of the scene: name, tag, layer, active flag, a transform and components.
// Created and destroyed through the Engine, from the block pools (objects in creation order).
class SceneObject : public PooledAllocation {
  public:
    SceneObject(Engine& engine, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Handle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // True once Destroy has been asked for; the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    // Counts up as objects are made: the order of Engine::objects().
    uint64_t creationOrder() const { return creation_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            // A final type is matched by its exact type, which costs no dynamic_cast.
            if constexpr (std::is_final_v<T>) {
                // Through a type that depends on T: Component is complete only where this is
                // instantiated (clang checks typeid of a non-dependent operand at once).
                using Base = std::conditional_t<sizeof(T) != 0, Component, void>;
                const Base& base = *c;
                if (typeid(base) == typeid(T) && !IsRemoved(*c)) return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get()); t && !IsRemoved(*c)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), OverridesUpdate<T>());
        return ref;
    }
    // Adds an already constructed component (used by the scene loader's factories).
    Component& AddComponent(std::unique_ptr<Component> c, bool overridesUpdate);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Searches children by name, one level; "a/b/c" walks a path.
    SceneObject* Find(const std::string& path);

    template <class T>
    static constexpr bool OverridesUpdate() {
        return !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
    }

  private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    // Hides or shows the subtree when its being active in the hierarchy changed from `wasActive`.
    void HierarchyChanged(bool wasActive);
    void Attach(std::unique_ptr<Component> c, bool overridesUpdate);
    static bool IsRemoved(const Component& c);

    // What a frame reads of a moving object (its layer and pose) lies together, at the start.
    Engine* engine_;
    Handle handle_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool tearingDown_ = false;  // in the subtree the engine is destroying now
    Transform transform_;
    uint64_t creation_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace gobble
