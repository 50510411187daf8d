#pragma once
// The names of the shipped channels (content/channels.json) that watchers outside the scene's
// own bindings (the run summary, the desktop's sound) look up in the asset store, kept once here.
namespace gobble::channels {

inline constexpr const char* kGameStarted = "GameStarted";
inline constexpr const char* kItemCollected = "ItemCollected";
inline constexpr const char* kStealerWarning = "StealerWarning";
inline constexpr const char* kCorrectSauceCollected = "CorrectSauceCollected";
inline constexpr const char* kChangeCameraTarget = "ChangeCameraTarget";
inline constexpr const char* kOpenEaterMouth = "OpenEaterMouth";
inline constexpr const char* kEaterMultiplier = "EaterMultiplier";
inline constexpr const char* kReachedFinalMultiplier = "ReachedFinalMultiplier";
inline constexpr const char* kLevelComplete = "LevelComplete";
inline constexpr const char* kLevelFailed = "LevelFailed";

}  // namespace gobble::channels
