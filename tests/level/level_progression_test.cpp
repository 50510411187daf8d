#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "game_types.h"
#include "level/level_fixture.h"
#include "platform/content/content.h"
#include "platform/temp_dir.h"
#include "support/case_name.h"

namespace gobble {
namespace {

using namespace prefkeys;
using testing::Game;
using testing::StoreWith;

TEST(LevelProgression, FirstLaunchPlaysSceneOneAsLevelOne) {
    Game g;
    g.Launch();
    // Scene 0 is only a way in: it reads the progress and loads the level, so every launch builds
    // two scenes.
    EXPECT_EQ(g.loads, (std::vector<int>{0, 1}));
    EXPECT_EQ(g.Scene(), 1);
    // The start scene announces the number too; then the level does.
    EXPECT_EQ(g.shown, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(g.haptics.inits, 2);  // each scene's start-up initialises haptics

    g.gameStarted->Raise();
    // Each entry is the status, the level name and the value as an integer, so this is a start of
    // "Level 1" with value 0.
    EXPECT_EQ(g.ProgressionEvents(), (std::vector<std::string>{"start Level 1 0"}));
}

TEST(LevelProgression, LevelNumberIsDecimalText) {
    // Scene and number differ on purpose: 2 selects what is loaded, while 12 is what is shown and
    // reported.
    Game g(StoreWith({{kCurrentLevel, 2}, {kNewLevel, 12}}));
    g.Launch();
    EXPECT_EQ(g.shown.back(), "12");
    g.levelFailed->Raise();
    EXPECT_EQ(g.ProgressionEvents(), (std::vector<std::string>{"fail Level 12 0"}));
}

// Scenes run 1, 2, ..., 9, then 4 to 9 over and over; the number never wraps.
TEST(LevelProgression, ScenesWrapToFourWhileNumbersRunOn) {
    Game g;
    g.Launch();
    int expectedScene = 1;
    // The stored number rises by one per win while the scene follows its own cycle, so level 10
    // plays scene 4 and level 16 plays scene 4 again.
    for (int number = 1; number <= 20; ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        ASSERT_EQ(g.Scene(), expectedScene);
        ASSERT_EQ(g.shown.back(), std::to_string(number));
        g.levelComplete->Raise();
        // The stored scene is not wrapped when a win is saved: after scene 9 it is 10. The wrap to
        // 4 happens when the value is used to load a scene.
        EXPECT_EQ(g.prefs.GetInt(kCurrentLevel, -1), expectedScene + 1);
        EXPECT_EQ(g.prefs.GetInt(kNewLevel, -1), number + 1);
        g.Manager().LoadNextLevel();
        g.Step(2);
        expectedScene = expectedScene == 9 ? 4 : expectedScene + 1;
    }
    // The first load is the start scene and is dropped. Twenty wins then leave 21 level loads: 1
    // to 9 once and 4 to 9 twice.
    std::vector<int> levels(g.loads.begin() + 1, g.loads.end());
    EXPECT_EQ(levels,
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5, 6, 7, 8, 9, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(g.prefs.saveCount, 20 + 2);  // each win, and the session and first-launch steps
}

// Where a launch resumes, for the value stored in "CurrentLevel" (9 level scenes).
struct ResumeCase {
    // When stored is false the key is missing altogether and currentLevel is ignored, which keeps
    // a first launch apart from a stored 0.
    const char* name;
    bool stored;
    int currentLevel;
    int scene;
};

class LevelResume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(LevelResume, LaunchLoadsStoredScene) {
    const ResumeCase& c = GetParam();
    // Only the scene value is seeded, so the result can't come from the level number.
    Game g(c.stored ? StoreWith({{kCurrentLevel, c.currentLevel}}) : MemoryPreferenceStore{});
    g.Launch();
    EXPECT_EQ(g.Scene(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelResume,
    ::testing::Values(ResumeCase{"Absent", false, 0, 1}, ResumeCase{"First", true, 1, 1},
                      ResumeCase{"PlayedOnce", true, 3, 3}, ResumeCase{"Repeated", true, 7, 7},
                      // The last scene itself is resumed, not skipped for scene 4.
                      ResumeCase{"LastScene", true, 9, 9},
                      // Past the last scene (it was completed): the repeated range again.
                      ResumeCase{"PastLast", true, 10, 4}, ResumeCase{"FarPast", true, 500, 4},
                      // Never written by the game; would reload the start scene for ever.
                      ResumeCase{"Zero", true, 0, 1}, ResumeCase{"Negative", true, -3, 1}),
    testing::CaseName());

TEST(LevelProgression, CompletingLastSceneGoesOnAtFourNowAndAtNextLaunch) {
    Game g(StoreWith({{kCurrentLevel, 9}, {kNewLevel, 9}}));
    g.Launch();
    ASSERT_EQ(g.Scene(), 9);
    g.levelComplete->Raise();
    // 10 lies past the last scene. It is kept as it is and turned into 4 both by LoadNextLevel and
    // by the next launch.
    EXPECT_EQ(g.prefs.GetInt(kCurrentLevel, -1), 10);
    g.Manager().LoadNextLevel();
    g.Step(2);
    EXPECT_EQ(g.Scene(), 4);
    EXPECT_EQ(g.shown.back(), "10");

    // Kill skips the quit step and returns only what was saved, so this launch relies on the save
    // made when the level was won.
    Game next(g.Kill());
    next.Launch();
    EXPECT_EQ(next.Scene(), 4);
}

TEST(LevelProgression, CompletingSceneBeforeLastResumesAtLastScene) {
    Game g(StoreWith({{kCurrentLevel, 8}, {kNewLevel, 8}}));
    g.Launch();
    // LoadNextLevel is never called here: the win alone must store scene 9 and number 9, or a
    // player who leaves at the win panel would lose the level.
    g.levelComplete->Raise();
    Game next(g.Kill());
    next.Launch();
    EXPECT_EQ(next.Scene(), 9);
    EXPECT_EQ(next.shown.back(), "9");
}

TEST(LevelProgression, FailingAndReplayingKeepProgress) {
    Game g(StoreWith({{kCurrentLevel, 2}, {kNewLevel, 2}}));
    g.Launch();
    g.gameStarted->Raise();
    g.levelFailed->Raise();
    g.Manager().ReplayLevel();
    g.Step(2);
    EXPECT_EQ(g.Scene(), 2);
    EXPECT_EQ(g.shown.back(), "2");
    // A failure writes no progress, so both values are as they were seeded and the replay shows
    // the same number.
    EXPECT_EQ(g.prefs.GetInt(kCurrentLevel, -1), 2);
    EXPECT_EQ(g.prefs.GetInt(kNewLevel, -1), 2);
    // There is one start although the scene was played twice, because a start is reported when
    // GameStarted is raised, not when a scene loads.
    EXPECT_EQ(g.ProgressionEvents(),
              (std::vector<std::string>{"start Level 2 0", "fail Level 2 0"}));
}

TEST(LevelProgression, ReplayAfterWinShowsNextNumberAndNextLaunchMovesOn) {
    Game g(StoreWith({{kCurrentLevel, 2}, {kNewLevel, 2}}));
    g.Launch();
    // The win stores scene 3 and number 3 before the replay. ReplayLevel reloads the active scene,
    // still 2, but the number shown comes from the store, so it is already 3.
    g.levelComplete->Raise();
    g.Manager().ReplayLevel();
    g.Step(2);
    EXPECT_EQ(g.Scene(), 2);
    EXPECT_EQ(g.shown.back(), "3");

    Game next(g.Kill());
    next.Launch();
    EXPECT_EQ(next.Scene(), 3);
    EXPECT_EQ(next.shown.back(), "3");
}

TEST(LevelProgression, RestartRunsTheLaunchAgainWithoutNewSession) {
    Game g(StoreWith({{kCurrentLevel, 5}, {kNewLevel, 7}}));
    g.Launch();
    // Taken after the launch, so the events of the session and the first launch are in it and any
    // that the restart adds would show up as a difference.
    const auto designBefore = g.DesignEvents();
    g.Manager().RestartGame();
    // One step builds the start scene and the next two take it on to the stored level, the same
    // two steps that Launch uses after loading scene 0.
    g.Step(1);
    EXPECT_EQ(g.Scene(), 0);
    g.Step(2);
    EXPECT_EQ(g.Scene(), 5);
    EXPECT_EQ(g.loads, (std::vector<int>{0, 5, 0, 5}));
    EXPECT_EQ(g.shown.back(), "7");
    EXPECT_EQ(g.DesignEvents(), designBefore);  // the session is open, the first launch past
}

// Each outcome is reported (and a win stored) once per play of a level, however often its
// channel is raised; a replay is a new play.
struct RepeatCase {
    const char* name;
    // One character is one action, run from left to right: "FRF" fails, replays and fails again,
    // which gives two reports, where "FFF" gives one.
    const char* script;  // C complete, F fail, R replay
    std::vector<std::string> events;
    int newLevel;
};

class LevelRepeatedOutcome : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(LevelRepeatedOutcome, ReportsOncePerPlay) {
    const RepeatCase& c = GetParam();
    Game g(StoreWith({{kCurrentLevel, 4}, {kNewLevel, 4}}));
    g.Launch();
    // The launch itself saves too, so only the saves made after it are counted.
    const int savesBefore = g.prefs.saveCount;
    int wins = 0;
    for (const char* op = c.script; *op; ++op) {
        switch (*op) {
            case 'C':
                g.levelComplete->Raise();
                break;
            case 'F':
                g.levelFailed->Raise();
                break;
            case 'R':
                g.Manager().ReplayLevel();
                // The replay builds a new scene with a new LevelManager, so an outcome can be
                // reported again. The steps let that happen before the next action is raised.
                g.Step(2);
                break;
        }
    }
    // rfind with position 0 tests whether the text starts with "complete".
    for (const auto& e : g.ProgressionEvents()) wins += e.rfind("complete", 0) == 0;
    EXPECT_EQ(g.ProgressionEvents(), c.events);
    EXPECT_EQ(g.prefs.GetInt(kNewLevel, -1), c.newLevel);
    // Each reported win makes exactly one save and failures make none: "CCRCC" reports two wins,
    // saves twice and moves the number from 4 to 6.
    EXPECT_EQ(g.prefs.saveCount - savesBefore, wins);
    EXPECT_EQ(g.Scene(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelRepeatedOutcome,
    ::testing::Values(
        RepeatCase{"CompleteTwice", "CC", {"complete Level 4 0"}, 5},
        RepeatCase{"FailThrice", "FFF", {"fail Level 4 0"}, 4},
        RepeatCase{"FailThenCompleteEach", "FFCC", {"fail Level 4 0", "complete Level 4 0"}, 5},
        RepeatCase{"FailReplayFail", "FRF", {"fail Level 4 0", "fail Level 4 0"}, 4},
        RepeatCase{"WinReplayWin", "CCRCC", {"complete Level 4 0", "complete Level 5 0"}, 6}),
    testing::CaseName());

TEST(LevelProgression, WithoutNumberChannelStartUpStillRuns) {
    // The manager's LevelNumberString stays null in this game, so start-up has to skip announcing
    // the number and still do the rest.
    Game g({}, testing::kT0, 9, /*withNumberChannel=*/false);
    g.Launch();
    EXPECT_EQ(g.Scene(), 1);
    EXPECT_EQ(g.haptics.inits, 2);
    EXPECT_EQ(g.Manager().currentLevelNumber, 1);
    g.StepSeconds(1.0f);
    // One second is 50 steps of 0.02 s. With the launch's two steps that is still well short of 2,
    // so exactly one second has been counted.
    EXPECT_EQ(g.Manager().timeSpent, 1);
}

TEST(LevelProgression, SceneDataSeesFieldsAndOperations) {
    RegisterGameTypes();
    const TypeDescriptor* lm = Registry::Global().Find("LevelManager");
    ASSERT_NE(lm, nullptr);
    std::vector<std::string> fields, ops;
    for (const auto& f : lm->fields) fields.push_back(f.name);
    for (const auto& o : lm->operations) ops.push_back(o.name);
    EXPECT_EQ(fields,
              (std::vector<std::string>{"totalScenes", "firstRepeatedScene", "LevelNumberString"}));
    EXPECT_EQ(ops, (std::vector<std::string>{"LoadGame", "LoadNextLevel", "ReplayLevel",
                                             "RestartGame", "OnLevelStarted", "OnLevelWon",
                                             "OnLevelComplete", "OnLevelFail"}));
    const TypeDescriptor* canvas = Registry::Global().Find("StartGameCanvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->fields.size(), 1u);
    EXPECT_EQ(canvas->fields[0].name, "levelManager");
    EXPECT_EQ(canvas->fields[0].kind, ValueKind::Component);
}

// Validates a content folder of three scenes (start, a, b), each holding only a LevelManager
// with the fields given; the problems as printed.
std::vector<std::string> ValidateLevelManagers(const std::filesystem::path& root,
                                               const std::array<std::string, 3>& fields) {
    RegisterGameTypes();
    std::filesystem::create_directories(root / "scenes");
    testing::WriteFile(root / "scenes.json",
                       R"({"scenes": ["scenes/start.json", "scenes/a.json", "scenes/b.json"]})");
    const char* files[3] = {"scenes/start.json", "scenes/a.json", "scenes/b.json"};
    for (int i = 0; i < 3; ++i)
        testing::WriteFile(root / files[i], R"({"objects": [{"name": "LevelManager",
            "components": [{"type": "LevelManager", "fields": {)" +
                                                fields[size_t(i)] + "}}]}]}");
    std::vector<std::string> shown;
    for (const auto& p : content::ValidateFiles(root, {})) shown.push_back(p.ToString());
    return shown;
}

// A level whose totalScenes disagrees with the scene list would send the player to a scene
// that is not there, or never reach the last ones: validation names that scene.
TEST(LevelProgression, ValidateReportsTotalScenesThatDiffersFromTheSceneList) {
    testing::TempDir dir;
    const std::filesystem::path root = dir.path();
    std::vector<std::string> shown = ValidateLevelManagers(
        root, {R"("totalScenes": 2)", R"("totalScenes": 2)", R"("totalScenes": 9)"});
    const std::string file = root.filename().string() + "/scenes/b.json";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], file +
                            ": /objects/0/components/0: object /LevelManager: "
                            "LevelManager.totalScenes is 9, but scenes.json lists 3 scenes, "
                            "the last being 2");
    // Checked on its own, the file says the same.
    auto alone = content::ValidateFiles(root, {root / "scenes/b.json"});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].ToString(), shown[0]);
}

// Where play goes on after the last level scene comes from the content, whatever the number of
// scenes; one that names no level scene (content that was not validated) sends play to the
// first level, never to a scene that is not there.
struct LoopCase {
    const char* name;
    int totalScenes;
    int firstRepeatedScene;
    int storedScene;  // CurrentLevel at launch
    int launchScene;  // where that launch goes
    int afterLast;    // where NEXT LEVEL goes from the last scene
};

class LevelLoopBack : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LevelLoopBack, ComesFromTheContent) {
    const LoopCase& c = GetParam();
    Game g(StoreWith({{kCurrentLevel, c.storedScene}}), testing::kT0, c.totalScenes);
    g.firstRepeatedScene = c.firstRepeatedScene;
    g.Launch();
    EXPECT_EQ(g.Scene(), c.launchScene);
    g.Manager().LoadNextLevel();
    g.Step(2);
    while (g.Scene() != c.totalScenes) {
        ASSERT_LT(g.Scene(), c.totalScenes);
        g.Manager().LoadNextLevel();
        g.Step(2);
    }
    g.Manager().LoadNextLevel();
    g.Step(2);
    EXPECT_EQ(g.Scene(), c.afterLast);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelLoopBack,
                         ::testing::Values(LoopCase{"Shipped", 9, 4, 10, 4, 4},
                                           LoopCase{"TwoLevelsLoopToTheSecond", 2, 2, 3, 2, 2},
                                           LoopCase{"OneLevel", 1, 1, 3, 1, 1},
                                           LoopCase{"LoopBackPastTheListGoesToTheFirst", 2, 4, 3, 1,
                                                    1}),
                         testing::CaseName());

TEST(LevelProgression, ValidateReportsALoopBackSceneTheListHasNot) {
    testing::TempDir dir;
    const std::string fields = R"("totalScenes": 2, "firstRepeatedScene": 4)";
    std::vector<std::string> shown = ValidateLevelManagers(dir.path(), {fields, fields, fields});
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], dir.path().filename().string() +
                            "/scenes/start.json: /objects/0/components/0: object /LevelManager: "
                            "LevelManager.firstRepeatedScene is 4, but scenes.json has level "
                            "scenes 1 to 2 only");
}

}  // namespace
}  // namespace gobble
