#pragma once
#include <type_traits>

#include "platform/scene/handle.h"

namespace gobble {

class SceneObject;
class Transform;
class Component;

// A reference that game code may keep across frames. It is present when it is set and its
// object (or component) has not been destroyed: that is what "if it exists" means in the game.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p);  // NOLINT: implicit, like a pointer
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool present() const { return get() != nullptr; }
    void reset() { handle_ = {}; }
    Handle handle() const { return handle_; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(std::nullptr_t) const { return !present(); }

  private:
    Handle handle_;
};

namespace detail {
Handle HandleOf(SceneObject* o);
Handle HandleOf(Transform* t);
Handle HandleOf(Component* c);
inline SceneObject* ObjectAt(Handle h) {
    return static_cast<SceneObject*>(HandleTable::Resolve(h));
}
inline Component* ComponentAt(Handle h) {
    return static_cast<Component*>(HandleTable::Resolve(h));
}
Transform* TransformOf(SceneObject* o);
}  // namespace detail

template <class T>
Ref<T>::Ref(T* p) {
    if (!p) return;
    if constexpr (std::is_same_v<T, SceneObject>) {
        handle_ = detail::HandleOf(p);
    } else if constexpr (std::is_same_v<T, Transform>) {
        handle_ = detail::HandleOf(p);
    } else {
        handle_ = detail::HandleOf(static_cast<Component*>(p));
    }
}

template <class T>
T* Ref<T>::get() const {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return detail::ObjectAt(handle_);
    } else if constexpr (std::is_same_v<T, Transform>) {
        SceneObject* o = detail::ObjectAt(handle_);
        return o ? detail::TransformOf(o) : nullptr;
    } else {
        Component* c = detail::ComponentAt(handle_);
        return static_cast<T*>(c);  // a Ref<T> is only ever made from a T
    }
}

}  // namespace gobble
