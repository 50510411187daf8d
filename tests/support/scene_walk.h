#pragma once
// What a drawer finds by walking every object of the scene and every component on it, the way
// the desktop drawer found its work before the engine kept a registry of drawn components: the
// yardstick that the registry is tested against (same components, same order) and measured
// against (bench/render_gather_bench.cpp).
#include <functional>
#include <vector>

#include "platform/render/render.h"
#include "platform/scene/scene.h"

namespace gobble::testing {

// The live meshes in the order of the objects, then of the components on each. Objects waiting
// to be destroyed at the end of the frame are kept when `withPending`.
inline void MeshesByWalk(const Engine& engine, std::vector<const MeshRenderer*>& out,
                         bool withPending = true) {
    out.clear();
    for (const auto& o : engine.objects()) {
        if (!o->activeInHierarchy() || o->handle().index == 0) continue;
        if (!withPending && o->destroyPending()) continue;
        for (const auto& c : o->components())
            if (auto* mesh = dynamic_cast<const MeshRenderer*>(c.get()); mesh && mesh->enabled())
                out.push_back(mesh);
    }
}

// The HUD's elements from a walk of the tree from the roots: the shown objects depth first
// (none under an object waiting to be destroyed), on each its enabled images and texts.
inline void HudByWalk(const Engine& engine, std::vector<const Component*>& out) {
    out.clear();
    std::function<void(const Transform&)> visit = [&](const Transform& t) {
        const SceneObject& o = t.object();
        if (!o.activeSelf() || o.destroyPending()) return;
        for (const auto& c : o.components())
            if (c->enabled() &&
                (dynamic_cast<const UiImage*>(c.get()) || dynamic_cast<const UiText*>(c.get())))
                out.push_back(c.get());
        for (const Transform* child : t.children()) visit(*child);
    };
    for (const auto& o : engine.objects())
        if (!o->transform().parent() && o->handle().index != 0) visit(o->transform());
}

}  // namespace gobble::testing
