#pragma once
#include <type_traits>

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

enum class Along { Up, Down };       // up through itemAboveMe, down through itemBelowMe
enum class Links { Keep, TakeOff };  // what a walk does with each visited item's link

// Visits `item` and the items linked beyond it one way, until the chain ends or `visit`
// (called with a SceneObject&) returns false; a visit returning nothing goes on to the end.
// Each item's link is read after its visit, so a visit may repair the neighbours' links
// (CloseTheBrokenLink leaves the item's own as they were). With Links::TakeOff each visited
// item's link is destroyed (at the end of the frame) once the walk has read it.
template <class Visit>
void WalkChain(SceneObject* item, Along way, Links links, Visit&& visit) {
    while (item) {
        if constexpr (std::is_void_v<decltype(visit(*item))>) {
            visit(*item);
        } else if (!visit(*item)) {
            return;
        }
        auto* link = item->GetComponent<StackItem>();
        SceneObject* next = nullptr;
        if (link) next = way == Along::Up ? link->itemAboveMe.get() : link->itemBelowMe.get();
        if (link && links == Links::TakeOff) item->engine().Destroy(*link);
        item = next;
    }
}

}  // namespace gobble
