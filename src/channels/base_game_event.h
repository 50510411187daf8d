#pragma once
// Typed event channels: shared assets that components raise and listeners subscribe to.
#include <algorithm>
#include <any>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/scene/asset.h"

namespace gobble {

class SceneObject;
class Transform;

// The payload of VoidEvent: every channel carries exactly one value per raise.
struct Void {};

// A subscriber: the receiving object and the operation to call. Two callbacks are equal when
// both members are the same.
template <class T>
struct EventCallback {
    void* receiver = nullptr;
    void (*operation)(void* receiver, const T& value) = nullptr;
    bool operator==(const EventCallback&) const = default;
    void operator()(const T& value) const { operation(receiver, value); }
};

template <class T>
class BaseGameEvent : public Asset {
public:
    using Payload = T;
    using Callback = EventCallback<T>;
    using List = std::vector<Callback>;

    // Runs every callback subscribed when the raise began, in the order they were added.
    // Callbacks added or removed meanwhile count from the next raise on; nested raises finish
    // before this one goes on. Allocates nothing.
    void Raise(const T& value) {
        std::shared_ptr<const List> list = std::atomic_load(&listeners_);
        if (!list) return;
        for (const Callback& cb : *list) cb(value);
    }

    // The list is immutable; add and remove install a new one by compare-and-swap, retrying if
    // another writer got in first.
    void AddListener(Callback cb) {
        std::shared_ptr<const List> seen = std::atomic_load(&listeners_);
        for (;;) {
            auto next = std::make_shared<List>();
            if (seen) {
                next->reserve(seen->size() + 1);
                *next = *seen;
            }
            next->push_back(cb);
            std::shared_ptr<const List> desired = std::move(next);
            if (std::atomic_compare_exchange_weak(&listeners_, &seen, desired)) return;
        }
    }

    // Removes the last occurrence of `cb`; nothing if it is not subscribed. An emptied list
    // leaves the channel as it was when created.
    void RemoveListener(Callback cb) {
        std::shared_ptr<const List> seen = std::atomic_load(&listeners_);
        for (;;) {
            if (!seen) return;
            auto it = std::find(seen->rbegin(), seen->rend(), cb);
            if (it == seen->rend()) return;
            std::shared_ptr<const List> desired;
            if (seen->size() > 1) {
                auto next = std::make_shared<List>(*seen);
                next->erase(next->begin() + (seen->rend() - it - 1));
                desired = std::move(next);
            }
            if (std::atomic_compare_exchange_weak(&listeners_, &seen, desired)) return;
        }
    }

    size_t listenerCount() const {
        auto list = std::atomic_load(&listeners_);
        return list ? list->size() : 0;
    }

private:
    std::shared_ptr<const List> listeners_;
};

class Sprite;
using Dictionary = std::unordered_map<std::string, std::any>;

class VoidEvent : public BaseGameEvent<Void> {
public:
    using BaseGameEvent<Void>::Raise;
    void Raise() { BaseGameEvent<Void>::Raise(Void{}); }
};
class BoolEvent : public BaseGameEvent<bool> {};
class IntEvent : public BaseGameEvent<int> {};
class FloatEvent : public BaseGameEvent<float> {};
class StringEvent : public BaseGameEvent<std::string> {};
class Vector2Event : public BaseGameEvent<Vec2> {};
class Vector3Event : public BaseGameEvent<Vec3> {};
class TransformEvent : public BaseGameEvent<Transform*> {};
class SpriteEvent : public BaseGameEvent<const Sprite*> {};
class SceneObjectEvent : public BaseGameEvent<SceneObject*> {};
class SceneObjectListEvent : public BaseGameEvent<std::vector<SceneObject*>> {};
class StringListEvent : public BaseGameEvent<std::vector<std::string>> {};
class DictionaryEvent : public BaseGameEvent<Dictionary> {};

}  // namespace gobble
