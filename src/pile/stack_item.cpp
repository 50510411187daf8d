/*
 * Takes an item out of a doubly linked chain by joining its neighbours: with A below B below C,
 * closing B links A and C. The item's own two links stay as they were.
 */
#include "pile/stack_item.h"

namespace gobble {

void StackItem::CloseTheBrokenLink() {
    if (SceneObject* below = itemBelowMe.get())
        if (auto* link = below->GetComponent<StackItem>()) link->itemAboveMe = itemAboveMe;
    if (SceneObject* above = itemAboveMe.get())
        if (auto* link = above->GetComponent<StackItem>()) link->itemBelowMe = itemBelowMe;
}

void StackItem::Describe(TypeInfo<StackItem>& t) {
    t.Field("itemBelowMe", &StackItem::itemBelowMe);
    t.Field("itemAboveMe", &StackItem::itemAboveMe);
    t.Operation<&StackItem::CloseTheBrokenLink>("CloseTheBrokenLink");
}

}  // namespace gobble
