#pragma once
// The keys of the stored preferences that the game's folders share, and their values when
// absent: whoever writes one and whoever reads it name it from here.
namespace gobble::prefkeys {

// The player's total score over all levels (the HUD's score keeps it); 0.
inline constexpr const char* kScore = "score";

// Progress.
inline constexpr const char* kCurrentLevel = "CurrentLevel";  // scene index to resume at; 1
inline constexpr const char* kNewLevel = "NewLevel";          // level number shown; 1

// Sessions and play time.
inline constexpr const char* kSessionStarted = "SessionStarted";  // "YES" / "NO"; "NO"
inline constexpr const char* kSessionNumber = "SessionNumber";    // from 1; 1
inline constexpr const char* kCurrentSessionStartTime = "CurrentSessionStartTime";  // 0
inline constexpr const char* kPreviousSessionEndTime = "PreviousSessionEndTime";    // 0
inline constexpr const char* kFirstTimeEver = "FirstTimeEver";  // "YES" / "NO"; "YES"
inline constexpr const char* kTimeSpentSinceFirstLaunch = "TimeSpentSinceFirstLaunch";  // 0

inline constexpr const char* kYes = "YES";
inline constexpr const char* kNo = "NO";

// Session events stop after this session number; the number itself keeps counting.
inline constexpr int kLastReportedSession = 100;

}  // namespace gobble::prefkeys
