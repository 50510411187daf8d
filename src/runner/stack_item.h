#pragma once
#include "platform/scene/scene.h"

namespace gobble {

// The link of one item of the pile to its neighbours, bottom to top. Added to every item when
// it joins the pile.
class StackItem final : public Component {
public:
    Ref<SceneObject> itemBelowMe;  // empty for the bottom item
    Ref<SceneObject> itemAboveMe;  // empty for the top item

    // Called on an item that leaves the pile: its neighbours are linked to each other. The
    // leaving item's own links stay as they are, so a walk that started on it can go on.
    void CloseTheBrokenLink();

    static void Describe(TypeInfo<StackItem>& t);
};

}  // namespace gobble
