#pragma once
#include "channels/base_game_event.h"
#include "platform/scene/registry.h"

namespace gobble {

// Forwards every value raised on `gameEvent` to `response` while enabled. It subscribes when
// enabled and unsubscribes when disabled (deactivation and destruction included), so a lapsed
// listener is never called.
template <class T, class E, class R>
class BaseGameEventListener : public Component {
  public:
    E* gameEvent = nullptr;
    R response;

    E* GameEvent() const { return gameEvent; }
    // Does not move a live subscription: the channel subscribed to at enabling is the one left
    // at disabling, whatever `gameEvent` says by then.
    void SetGameEvent(E* e) { gameEvent = e; }

    void OnEnable() override {
        subscribed_ = gameEvent;
        if (subscribed_) subscribed_->AddListener(Callback());
    }
    void OnDisable() override {
        if (subscribed_) subscribed_->RemoveListener(Callback());
        subscribed_ = nullptr;
    }

    void OnEventRaised(const T& value) { response.Invoke(value); }

  private:
    E* subscribed_ = nullptr;  // the channel this listener is on, while enabled
    static void Forward(void* self, const T& value) {
        static_cast<BaseGameEventListener*>(self)->OnEventRaised(value);
    }
    EventCallback<T> Callback() {
        if constexpr (std::is_same_v<R, ResponseList>) {
            return EventCallback<T>{this, &Forward, &response};
        } else {
            return EventCallback<T>{this, &Forward};
        }
    }
};

}  // namespace gobble
