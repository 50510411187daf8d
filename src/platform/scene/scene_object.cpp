/*
 * Ties a scene object to the handle table and the engine: construction allocates the handle that
 * Refs resolve through, and destruction releases it. A changed active flag or a new component is
 * stored here first, then passed to the engine. Path lookup walks the child transforms by name.
 */
#include "platform/scene/scene_object.h"

#include "platform/scene/component.h"
#include "platform/scene/engine.h"

namespace gobble {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), transform_(*this), name_(std::move(name)) {
    handle_ = HandleTable::Allocate(this);
}

SceneObject::~SceneObject() {
    // Runs before the members are destroyed, so Refs to this object are already empty in its
    // components' destructors.
    HandleTable::Release(handle_);
}

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes; under an inactive parent both states are false and the
    // engine is not called.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    HierarchyChanged(was);
}

void SceneObject::HierarchyChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (wasActive && !now) engine_->DeactivateSubtree(*this);
    if (!wasActive && now) engine_->ActivateSubtree(*this);
}

bool SceneObject::IsRemoved(const Component& c) {
    return c.removed_;
}

void SceneObject::Attach(std::unique_ptr<Component> c, bool overridesUpdate) {
    Component& ref = *c;
    // The owner is set and the component listed before the engine hears of it.
    ref.object_ = this;
    components_.push_back(std::move(c));
    engine_->ComponentAdded(ref, overridesUpdate);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> c, bool overridesUpdate) {
    Component& ref = *c;
    Attach(std::move(c), overridesUpdate);
    return ref;
}

SceneObject* SceneObject::Find(const std::string& path) {
    SceneObject* at = this;
    size_t start = 0;
    // With `<=`, "a/" still looks for an empty-named child of "a"; an empty path likewise seeks
    // one here, not this object itself.
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        SceneObject* next = nullptr;
        for (Transform* child : at->transform_.children())
            if (child->object().name_ == part && !child->object().destroyPending_) {
                next = &child->object();
                break;
            }
        at = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

namespace detail {
Handle HandleOf(SceneObject* o) {
    return o->handle();
}
// A transform shares its object's handle: Ref<Transform> resolves the object, then takes its
// transform.
Handle HandleOf(Transform* t) {
    return t->object().handle();
}
Handle HandleOf(Component* c) {
    return c->handle();
}
Transform* TransformOf(SceneObject* o) {
    return &o->transform();
}
}  // namespace detail

}  // namespace gobble
