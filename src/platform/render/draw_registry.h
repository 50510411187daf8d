#pragma once
// The components a drawer reads, kept as they come and go, so that drawing a frame walks only
// them instead of every object of the scene and every component on it. Like the physics
// bodies, each drawn kind joins its list when it becomes live (enabled, on an object active in
// the hierarchy) and leaves it when it stops being live: disabled, deactivated or destroyed.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

#include "platform/render/draw_slot.h"
#include "platform/scene/engine.h"

namespace gobble {

class MeshRenderer;
class UiImage;
class UiText;
class Camera;
class DirectionalLight;

// The live components of one kind, in the order a walk over the scene's objects (in their
// creation order) and over each object's components (in the order they were added) meets
// them: the order the drawer's ties fall in, so that a frame looks the same however the list
// came about. Adding and removing are O(1); the order is restored when the list is read after
// a change (the additions sorted and merged in).
template <class T>
class DrawList {
  public:
    void Add(T& c) {
        if (c.drawSlot.index_ != DrawSlot::kNone) return;
        // Many hides and shows while nothing reads the list (a headless run): the holes go
        // before they outnumber the entries.
        if (holes_ >= 64 && holes_ * 2 >= entries_.size()) Compact();
        c.drawSlot.index_ = uint32_t(entries_.size());
        entries_.push_back({&c, c.handle()});
        changed_ = true;
    }
    void Remove(T& c) {
        const uint32_t i = c.drawSlot.index_;
        if (i == DrawSlot::kNone) return;
        c.drawSlot.index_ = DrawSlot::kNone;
        if (i < entries_.size() && entries_[i].component == &c) {
            entries_[i].component = nullptr;
            ++holes_;
            changed_ = true;
        }
    }

    // The live components in order.
    const std::vector<T*>& Ordered() {
        if (!changed_) return ordered_;
        Compact();
        auto earlier = [](const Entry& a, const Entry& b) {
            return Earlier(*a.component, *b.component);
        };
        const auto tail = entries_.begin() + std::ptrdiff_t(sorted_);
        std::sort(tail, entries_.end(), earlier);
        if (sorted_ > 0 && tail != entries_.end() && earlier(*tail, *(tail - 1))) {
            scratch_.clear();
            std::merge(entries_.begin(), tail, tail, entries_.end(), std::back_inserter(scratch_),
                       earlier);
            entries_.swap(scratch_);
        }
        sorted_ = entries_.size();
        ordered_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) {
            entries_[i].component->drawSlot.index_ = uint32_t(i);
            ordered_.push_back(entries_[i].component);
        }
        changed_ = false;
        return ordered_;
    }

    // Live components held, the ones not in order yet included.
    size_t size() const { return entries_.size() - holes_; }

  private:
    struct Entry {
        T* component;  // null once removed
        Handle handle;
    };

    static bool Earlier(const Component& a, const Component& b) {
        const uint64_t oa = a.object().creationOrder(), ob = b.object().creationOrder();
        return oa != ob ? oa < ob : a.creationOrder() < b.creationOrder();
    }

    // Drops the holes, keeping the order. An entry whose component was freed without being
    // removed (destroyed past the engine's limit of hook rounds) is dropped too: its handle no
    // longer resolves to it.
    void Compact() {
        size_t kept = 0, keptSorted = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry e = entries_[i];
            if (!e.component || HandleTable::Resolve(e.handle) != e.component) continue;
            if (i < sorted_) ++keptSorted;
            e.component->drawSlot.index_ = uint32_t(kept);
            entries_[kept++] = e;
        }
        entries_.resize(kept);
        sorted_ = keptSorted;
        holes_ = 0;
    }

    std::vector<Entry> entries_;  // [0, sorted_) in order, then the additions since
    std::vector<Entry> scratch_;
    std::vector<T*> ordered_;
    size_t sorted_ = 0;
    size_t holes_ = 0;
    bool changed_ = false;
};

// The drawn components of an engine's scene, one list per kind. Created when the first of them
// becomes live; a scene that never drew anything has none (Engine::FindSubsystem is null).
class DrawRegistry : public Subsystem {
  public:
    static constexpr Stage kStage = Stage::Passive;
    explicit DrawRegistry(Engine&) {}
    void Step(float) override {}

    DrawList<MeshRenderer> meshes;  // skinned meshes too
    DrawList<UiImage> images;
    DrawList<UiText> texts;
    DrawList<Camera> cameras;
    DrawList<DirectionalLight> lights;

    template <class T>
    DrawList<T>& Of() {
        if constexpr (std::is_same_v<T, MeshRenderer>) return meshes;
        if constexpr (std::is_same_v<T, UiImage>) return images;
        if constexpr (std::is_same_v<T, UiText>) return texts;
        if constexpr (std::is_same_v<T, Camera>) return cameras;
        if constexpr (std::is_same_v<T, DirectionalLight>) return lights;
    }
};

// The live components of kind T in the engine's scene, in order (none before the first one).
template <class T>
const std::vector<T*>& Drawn(const Engine& engine) {
    static const std::vector<T*> kNone;
    auto* registry = engine.FindSubsystem<DrawRegistry>();
    return registry ? registry->Of<T>().Ordered() : kNone;
}

}  // namespace gobble
