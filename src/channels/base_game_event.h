#pragma once
// Typed event channels: shared assets that components raise and listeners subscribe to.
#include <algorithm>
#include <any>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/scene/asset.h"
#include "platform/scene/raise_guard.h"
#include "platform/scene/registry.h"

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
    // A listener's response list, when calling `operation` only invokes it: the raise then
    // invokes it directly, one indirect call fewer per listener.
    const ResponseList* responses = nullptr;
    bool operator==(const EventCallback&) const = default;
    void operator()(const T& value) const {
        if (responses) {
            responses->Invoke(value);
        } else {
            operation(receiver, value);
        }
    }
};

template <class T>
class BaseGameEvent : public Asset {
  public:
    using Payload = T;
    using Callback = EventCallback<T>;
    using List = std::vector<Callback>;

    // Runs every callback subscribed when the raise began, in the order they were added.
    // Callbacks added or removed meanwhile count from the next raise on; nested raises finish
    // before this one goes on. Allocates nothing. A raise nested too deep (responses that raise
    // each other in a loop) is dropped with one message.
    void Raise(const T& value) {
        if (listeners_.empty()) return;
        RaiseGuard guard("channel", name());
        if (!guard) return;
        // A change during the raise moves this buffer to retired_ and edits a copy, so the
        // walk below reads the list as it was at the start.
        const Callback* cb = listeners_.data();
        const size_t n = listeners_.size();
        ++raising_;
        for (size_t i = 0; i < n; ++i) cb[i](value);
        if (--raising_ == 0 && !retired_.empty()) retired_.clear();
    }

    void AddListener(Callback cb) { Writable().push_back(cb); }

    // Removes the last occurrence of `cb`; nothing if it is not subscribed.
    void RemoveListener(Callback cb) {
        auto it = std::find(listeners_.rbegin(), listeners_.rend(), cb);
        if (it == listeners_.rend()) return;
        size_t at = size_t(listeners_.rend() - it - 1);
        List& list = Writable();
        list.erase(list.begin() + ptrdiff_t(at));
    }

    size_t listenerCount() const { return listeners_.size(); }

  private:
    // The list to change: itself, or during a raise a copy, the raised one kept until the
    // outermost raise of this channel ends (copy on write).
    List& Writable() {
        if (raising_ > 0) {
            retired_.push_back(std::move(listeners_));
            listeners_ = retired_.back();
        }
        return listeners_;
    }

    List listeners_;
    std::vector<List> retired_;  // lists that raises in progress still walk
    int raising_ = 0;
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
