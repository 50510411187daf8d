#pragma once
// Raises an IntEvent on a timetable: `value` at `at` seconds after the component starts, then
// every `every` seconds when that is above 0. Nothing in a level uses it; showcase scenes and
// level tests use it to play what the game would raise (an eater's mouth opening, say).
#include "channels/base_game_event.h"
#include "platform/scene/scene.h"

namespace gobble {

class IntEventTimer : public Component {
  public:
    IntEvent* gameEvent = nullptr;
    int value = 0;
    float at = 0;
    float every = 0;

    void Update(float dt) override;
    static void Describe(TypeInfo<IntEventTimer>& t);

  private:
    double elapsed_ = 0;
    double next_ = -1;  // below 0 until the first frame
};

}  // namespace gobble
