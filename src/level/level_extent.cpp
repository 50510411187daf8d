/*
 * Folds the positions of active objects carrying a level tag into one box on the ground. The x
 * bounds grow outward from the struct's defaults, while the z bounds start from the first object
 * found and get their margin at the end.
 */
#include "level/level_extent.h"

#include <algorithm>
#include <iterator>

#include "channels/tags.h"

namespace gobble {

namespace {
// Tags of what a level is made of; the finale stands beyond the finish line.
constexpr const char* kLevelTags[] = {
    tags::kPlayer,    tags::kCollectibles,    tags::kFinishLine,   tags::kSBend,
    tags::kObstacles, tags::kBottomObstacles, tags::kStealingHands};
constexpr float kMargin = 6;
constexpr float kBeyondFinish = 30;
}  // namespace

LevelExtent MeasureLevel(const Engine& engine) {
    LevelExtent e;
    bool any = false;
    for (const auto& o : engine.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        if (std::none_of(std::begin(kLevelTags), std::end(kLevelTags),
                         [&](const char* tag) { return o->CompareTag(tag); }))
            continue;
        const Vec3 p = o->transform().position();
        // A finish line at z = 100 counts as reaching 130, which the margin makes 136.
        const float far = o->CompareTag(tags::kFinishLine) ? p.z + kBeyondFinish : p.z;
        e.x0 = std::min(e.x0, p.x - kMargin);
        e.x1 = std::max(e.x1, p.x + kMargin);
        // The first match replaces the initial zeros, so a level lying between z = 20 and 50 is
        // not stretched back to 0.
        e.z0 = any ? std::min(e.z0, p.z) : p.z;
        e.z1 = any ? std::max(e.z1, far) : far;
        any = true;
    }
    e.z0 -= kMargin;
    e.z1 += kMargin;
    return e;
}

}  // namespace gobble
