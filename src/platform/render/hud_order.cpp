#include "platform/render/hud_order.h"

#include <algorithm>

#include "platform/render/draw_registry.h"

namespace gobble {

const SceneObject& HudElement::object() const {
    return image ? image->object() : text->object();
}

// The key of an element is its path from the root: the root's creation order (roots are met in
// the order they were made), then for each object below it 1 + its place among its parent's
// children, then 0 (the object itself, before any child) and the element's creation order (its
// place on the object). Comparing keys word by word gives the depth-first order.
template <class T>
void HudOrder::Add(const T& c, HudElement element) {
    const auto begin = uint32_t(keys_.size());
    keys_.push_back(c.creationOrder());
    keys_.push_back(0);
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (t->object().destroyPending()) {
            keys_.resize(begin);
            return;
        }
        const Transform* parent = t->parent();
        if (!parent) {
            keys_.push_back(t->object().creationOrder());
            break;
        }
        const auto& siblings = parent->children();
        const auto at = std::find(siblings.begin(), siblings.end(), t) - siblings.begin();
        keys_.push_back(uint64_t(at) + 1);
    }
    std::reverse(keys_.begin() + begin, keys_.end());
    keyed_.push_back({element, begin, uint32_t(keys_.size())});
}

const std::vector<HudElement>& HudOrder::Gather(const Engine& engine) {
    keyed_.clear();
    keys_.clear();
    for (const UiImage* image : Drawn<UiImage>(engine)) Add(*image, {image, nullptr});
    for (const UiText* text : Drawn<UiText>(engine)) Add(*text, {nullptr, text});
    auto key = [this](const Keyed& k) { return keys_.begin() + k.begin; };
    std::sort(keyed_.begin(), keyed_.end(), [&](const Keyed& a, const Keyed& b) {
        return std::lexicographical_compare(key(a), key(a) + (a.end - a.begin), key(b),
                                            key(b) + (b.end - b.begin));
    });
    out_.clear();
    for (const Keyed& k : keyed_) out_.push_back(k.element);
    return out_;
}

}  // namespace gobble
