#include "level/start_game_canvas.h"

#include <cstdint>

#include "channels/pref_keys.h"

namespace gobble {

using namespace prefkeys;

void StartGameCanvas::Describe(TypeInfo<StartGameCanvas>& t) {
    t.Field("levelManager", &StartGameCanvas::levelManager, Required);
}

// Before the first frame of the start scene.
void StartGameCanvas::Start() {
    PreferenceStore& prefs = engine().prefs();
    AnalyticsReporter& analytics = engine().analytics();

    // A session opens only after a clean quit (or at the very first launch): a game killed
    // without quitting left "SessionStarted" at "YES", and that session goes on.
    if (prefs.GetString(kSessionStarted, kNo) == kNo) {
        const int n = prefs.GetInt(kSessionNumber, 1);
        const int end = prefs.GetInt(kPreviousSessionEndTime, 0);
        const int32_t now = engine().clock().NowUtcSeconds();
        prefs.SetInt(kCurrentSessionStartTime, now);
        // Whole minutes away, truncated toward zero: a clock set back by less than a minute
        // still reports 0, one set back further reports nothing.
        const int64_t minutesAway = (int64_t(now) - end) / 60;
        if (end > 0 && minutesAway >= 0 && n <= kLastReportedSession) {
            analytics.DesignEvent("Session:" + std::to_string(n) + ":Started", float(minutesAway));
        }
        prefs.SetString(kSessionStarted, kYes);
        prefs.Save();
    }

    if (prefs.GetString(kFirstTimeEver, kYes) == kYes) {
        analytics.DesignEvent("GameLaunched", 0);
        prefs.SetString(kFirstTimeEver, kNo);
        prefs.Save();
    }

    if (levelManager) levelManager->LoadGame();
}

}  // namespace gobble
