#pragma once
// The tags the scene data gives objects, by which the game's parts know what touched them or
// what they look for: the level data's names, kept once here for every folder that asks.
namespace gobble::tags {

inline constexpr const char* kPlayer = "Player";              // the runner
inline constexpr const char* kCollectibles = "Collectibles";  // food and sauce bottles
inline constexpr const char* kFinishLine = "FinishLine";      // starts the finale
inline constexpr const char* kSBend = "SBend";                // the zone over an S-bend
inline constexpr const char* kBoundingBox = "BoundingBox";    // off the track: the run fails
// Hazards: knocks an item and all above it off; takes the items from the touched one down;
// steals the touched item.
inline constexpr const char* kObstacles = "Obstacles";
inline constexpr const char* kBottomObstacles = "BottomObstacles";
inline constexpr const char* kStealingHands = "StealingHands";
// An item knocked off or fed: it can no longer be collected.
inline constexpr const char* kUntagged = "Untagged";

}  // namespace gobble::tags
