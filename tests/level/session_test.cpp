/*
 * Runs simulated games through launch, stepped time and quit at chosen clock times, then checks
 * the analytics events sent and the preferences saved. A later Game is built from the store an
 * earlier one left, with its own start time, so session state passes from launch to launch.
 * Session lengths come from the clock at launch and quit, while play time comes from the simulated
 * seconds stepped.
 */
#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "support/case_name.h"

namespace gobble {
namespace {

using namespace prefkeys;
using testing::Game;
using testing::kT0;
using testing::StoreWith;
using Events = std::vector<std::string>;

TEST(Session, FirstLaunchEverAndItsQuit) {
    Game g;
    g.Launch();
    EXPECT_EQ(g.DesignEvents(), Events{"GameLaunched=0"});  // no end time stored: no started
    const MemoryPreferenceStore saved = g.SavedStore();
    MemoryPreferenceStore s = saved;
    // The session is saved as open at launch, before any quit, so a later launch can tell that
    // this one was cut off.
    EXPECT_EQ(s.GetString(kSessionStarted, ""), "YES");
    EXPECT_EQ(s.GetInt(kCurrentSessionStartTime, 0), kT0);
    EXPECT_EQ(s.GetString(kFirstTimeEver, ""), "NO");

    // These 5 stepped seconds do not show in the Played event, which is the quit time less the
    // stored start: 300 - 0 = 300.
    g.StepSeconds(5);
    g.Quit(kT0 + 300);
    EXPECT_EQ(g.DesignEvents(), (Events{"GameLaunched=0", "Session:1:Played=300"}));
    MemoryPreferenceStore after = g.SavedStore();
    EXPECT_EQ(after.GetString(kSessionStarted, ""), "NO");
    // Quit moves the number on, so the store already holds the one the next launch will report.
    EXPECT_EQ(after.GetInt(kSessionNumber, 0), 2);
    EXPECT_EQ(after.GetInt(kPreviousSessionEndTime, 0), kT0 + 300);

    // 150 s later: the second session starts, 2 whole minutes after the first ended.
    Game second(g.SavedStore(), kT0 + 450);
    second.Launch();
    EXPECT_EQ(second.DesignEvents(), Events{"Session:2:Started=2"});
    EXPECT_EQ(second.Scene(), 1);
    second.Quit(kT0 + 500);
    // The list grows over the life of one Game, so the Started event is expected again. Played is
    // 500 - 450 = 50, still under number 2.
    EXPECT_EQ(second.DesignEvents(), (Events{"Session:2:Started=2", "Session:2:Played=50"}));
}

// Minutes away are whole minutes truncated toward zero; a clock set back by a minute or more
// sends nothing.
struct AwayCase {
    const char* name;
    int secondsSinceLastQuit;
    Events events;
};

class SessionAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(SessionAway, StartedEventCarriesWholeMinutes) {
    const AwayCase& c = GetParam();
    // The store is as session 1 leaves it after a normal quit at kT0, so the clock offset is
    // exactly the time away. A stored "YES" would make the launch go on with the old session
    // instead.
    Game g(StoreWith({{kSessionNumber, 2}, {kPreviousSessionEndTime, kT0}},
                     {{kSessionStarted, "NO"}, {kFirstTimeEver, "NO"}}),
           kT0 + c.secondsSinceLastQuit);
    g.Launch();
    EXPECT_EQ(g.DesignEvents(), c.events);
    // The session opens with the new start time even in the cases where no event is sent.
    EXPECT_EQ(g.SavedStore().GetInt(kCurrentSessionStartTime, 0), kT0 + c.secondsSinceLastQuit);
    EXPECT_EQ(g.SavedStore().GetString(kSessionStarted, ""), "YES");
}

// Truncation turns -59 / 60 into 0, which is still sent, while -60 / 60 gives -1 and is dropped.
// Rounding down would make -30 s come out as -1 and lose that event.
INSTANTIATE_TEST_SUITE_P(Cases, SessionAway,
                         ::testing::Values(AwayCase{"Later150s", 150, {"Session:2:Started=2"}},
                                           AwayCase{"Later59s", 59, {"Session:2:Started=0"}},
                                           AwayCase{"LaterHour", 3600, {"Session:2:Started=60"}},
                                           AwayCase{"SameSecond", 0, {"Session:2:Started=0"}},
                                           AwayCase{"Back30s", -30, {"Session:2:Started=0"}},
                                           AwayCase{"Back59s", -59, {"Session:2:Started=0"}},
                                           AwayCase{"Back60s", -60, {}},
                                           AwayCase{"Back1h", -3600, {}}),
                         testing::CaseName());

struct NumberCase {
    int session;
    Events events;
};

class SessionNumberLimit : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SessionNumberLimit, EventsStopAfterSessionHundredButCountingGoesOn) {
    const NumberCase& c = GetParam();
    // The last quit lies 120 s back, which gives Started=2 for the numbers that still report.
    Game g(StoreWith({{kSessionNumber, c.session}, {kPreviousSessionEndTime, kT0 - 120}},
                     {{kSessionStarted, "NO"}, {kFirstTimeEver, "NO"}}));
    g.Launch();
    g.Quit(kT0 + 10);
    EXPECT_EQ(g.DesignEvents(), c.events);
    // The number must move on even when both events are held back: 101 becomes 102.
    EXPECT_EQ(g.SavedStore().GetInt(kSessionNumber, 0), c.session + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionNumberLimit,
    ::testing::Values(NumberCase{99, {"Session:99:Started=2", "Session:99:Played=10"}},
                      NumberCase{100, {"Session:100:Started=2", "Session:100:Played=10"}},
                      NumberCase{101, {}}, NumberCase{5000, {}}),
    [](const auto& c) { return "Session" + std::to_string(c.param.session); });

TEST(Session, KilledGameLeavesSessionOpen) {
    Game first;
    first.Launch();
    first.StepSeconds(3);
    // Kill hands over the store without a quit, so the session stays open and its number does not
    // move.
    MemoryPreferenceStore left = first.Kill();
    EXPECT_EQ(left.GetString(kSessionStarted, ""), "YES");

    Game next(std::move(left), kT0 + 1000);
    next.Launch();
    EXPECT_TRUE(next.DesignEvents().empty());  // no new session, no second first launch
    EXPECT_EQ(next.prefs.GetInt(kCurrentSessionStartTime, 0), kT0);
    // The fallback of 1 lets this pass whether the number is stored as 1 or not stored yet.
    EXPECT_EQ(next.prefs.GetInt(kSessionNumber, 1), 1);

    next.Quit(kT0 + 2000);  // the played time runs from the old start
    EXPECT_EQ(next.DesignEvents(), Events{"Session:1:Played=2000"});
    EXPECT_EQ(next.SavedStore().GetInt(kSessionNumber, 0), 2);
}

TEST(Session, GameLaunchedOnlyEver) {
    Game first;
    first.Launch();
    first.Quit(kT0 + 60);
    Game second(first.SavedStore(), kT0 + 120);
    second.Launch();
    // A restart inside a running game is not a launch: the three frames after it must add no event
    // to the one sent 60 s after the first quit.
    second.Manager().RestartGame();
    second.Step(3);
    EXPECT_EQ(first.analytics.Count("GameLaunched"), 1);
    EXPECT_EQ(second.analytics.Count("GameLaunched"), 0);
    EXPECT_EQ(second.DesignEvents(), Events{"Session:2:Started=1"});
}

// ---- play time ----

TEST(PlayTime, CountsWholeSecondsOfTheScene) {
    Game g;
    g.Launch();
    g.StepSeconds(3.5f);
    EXPECT_EQ(g.Manager().timeSpent, 3);
    g.Manager().LoadNextLevel();
    g.Step(1);  // the scene goes: its seconds join the total
    // With -1 as the fallback, a total that was never written cannot pass for a real count.
    EXPECT_EQ(g.prefs.GetInt(kTimeSpentSinceFirstLaunch, -1), 3);
    g.Step(1);
    EXPECT_EQ(g.Manager().timeSpent, 0);  // the new scene counts from 0
    g.StepSeconds(2.5f);
    g.Quit(kT0 + 100);
    // 3 s from the first scene and 2 s from the second. The two lost halves do not add up to a
    // sixth second.
    EXPECT_EQ(g.prefs.GetInt(kTimeSpentSinceFirstLaunch, -1), 5);
    // Added when the scene went, after the quit's save: it waits for the next save.
    EXPECT_EQ(g.SavedStore().GetInt(kTimeSpentSinceFirstLaunch, -1), 3);
}

TEST(PlayTime, PauseCountsNothingAndResumeGoesOn) {
    Game g;
    g.Launch();
    g.StepSeconds(2.5f);  // counted at 1 s and 2 s of the scene
    ASSERT_EQ(g.Manager().timeSpent, 2);
    g.engine->ApplicationPause(true);
    g.StepSeconds(30);
    EXPECT_EQ(g.Manager().timeSpent, 2);
    g.engine->ApplicationPause(false);
    // Counting begins a fresh second on resume, so 0.9 s is not enough for a tick; the next 0.2 s
    // brings it to 1.1 s.
    g.StepSeconds(0.9f);  // the half second before the pause is lost
    EXPECT_EQ(g.Manager().timeSpent, 2);
    g.StepSeconds(0.2f);
    EXPECT_EQ(g.Manager().timeSpent, 3);
    // Now 3.1 s since the resume: three ticks on top of the 2 from before the pause.
    g.StepSeconds(2);
    EXPECT_EQ(g.Manager().timeSpent, 5);
}

TEST(PlayTime, RepeatedPauseOrResumeStillCountsOnce) {
    Game g;
    g.Launch();
    // The game is already running here. If each resume began a count of its own, 3.1 s would give
    // more than 3.
    g.engine->ApplicationPause(false);
    g.engine->ApplicationPause(false);
    g.StepSeconds(3.1f);
    EXPECT_EQ(g.Manager().timeSpent, 3);
    g.engine->ApplicationPause(true);
    g.engine->ApplicationPause(true);
    g.StepSeconds(3);
    EXPECT_EQ(g.Manager().timeSpent, 3);
}

}  // namespace
}  // namespace gobble
