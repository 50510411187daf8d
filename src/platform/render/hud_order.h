#pragma once
// The order the HUD draws its elements in: the scene's tree depth first (roots in the order
// they were made, children in their order under the parent, an object before its children),
// and on each object its elements in the order they were added. Later ones are drawn over
// earlier ones, so a panel's children show on top of it.
#include <cstdint>
#include <vector>

#include "platform/render/render.h"

namespace gobble {

struct HudElement {
    const UiImage* image = nullptr;  // one of the two is set
    const UiText* text = nullptr;
    const SceneObject& object() const;
};

class HudOrder {
  public:
    // The live images and texts of `engine` in drawing order, from its DrawRegistry: only the
    // elements are visited, never the whole tree. Objects waiting to be destroyed at the end of
    // the frame, and everything under them, are left out.
    const std::vector<HudElement>& Gather(const Engine& engine);

  private:
    struct Keyed {
        HudElement element;
        uint32_t begin, end;  // its sort key in keys_
    };
    template <class T>
    void Add(const T& c, HudElement element);
    std::vector<Keyed> keyed_;
    std::vector<uint64_t> keys_;
    std::vector<HudElement> out_;
};

}  // namespace gobble
