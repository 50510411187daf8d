// The score, the multiplier display, the floating texts and the level-complete panel.
#include <gtest/gtest.h>

#include "channels/pref_keys.h"
#include "stack_loss/finale_rig.h"
#include "support/case_name.h"

namespace gobble::testing {
namespace {

// Tests the HUD components in small engines built in code, where time passes only through Step.
// HudRig joins a ScoreText to its label, its multiplier display and a preference store: pickups
// change the score, the label and the saved total, and the final bonus takes its factor from the
// display. BonusAfterFinale drives the same two components through the channels of a played finale
// instead of direct calls. The remaining tests cover the floating image, the level-complete panel
// and the group that reveals its children one by one.
constexpr float kDt = 1.0f / 60;

// A HUD as the shipped one is made: the score label with its ScoreText, the five multiplier
// images (hidden) under the ScoreMultiplierImage.
struct HudRig {
    MemoryPreferenceStore prefs;
    Engine engine{Services{.prefs = &prefs}};
    ScoreText* score = nullptr;
    UiText* label = nullptr;
    ScoreMultiplierImage* display = nullptr;
    SceneObject* images[5] = {};

    // Without a stored value the score key stays absent, as on a first launch. A given value is
    // saved before the ScoreText is created, so it is already there at start-up.
    explicit HudRig(std::optional<int> stored = std::nullopt) {
        RegisterGameTypes();
        if (stored) {
            prefs.SetInt(prefkeys::kScore, *stored);
            prefs.Save();
        }
        SceneObject& multipliers = engine.CreateObject("Multipliers");
        display = &multipliers.AddComponent<ScoreMultiplierImage>();
        // Multiplier k belongs to index k - 1: X1 is images[0] and X5 is images[4].
        for (int k = 0; k < 5; ++k) {
            images[k] = &engine.CreateObject("X" + std::to_string(k + 1), &multipliers.transform());
            images[k]->AddComponent<UiImage>();
            images[k]->SetActive(false);
            display->images[k] = images[k];
        }
        SceneObject& scoreObject = engine.CreateObject("Score");
        label = &scoreObject.AddComponent<UiText>();
        score = &scoreObject.AddComponent<ScoreText>();
        score->text = label;
        score->scoreMultiplierImage = display;
        engine.Step(kDt);
    }
    // Reads the saved copy, not the live store, so a value that was set but not saved does not
    // count. The default of -1 tells a missing key from a stored 0.
    int Saved() const { return prefs.SavedCopy().GetInt(prefkeys::kScore, -1); }
    // The label's largest scale over the next `seconds`.
    float PunchPeak(float seconds) {
        // Samples the scale after each frame, so 0.5 s gives 30 samples; the scale before the
        // first step is not looked at.
        float biggest = 0;
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) {
            engine.Step(kDt);
            biggest = std::max(biggest, label->object().transform().localScale().x);
        }
        return biggest;
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (SceneObject* i : images) out.push_back(i->activeSelf());
        return out;
    }
};

TEST(ScoreText, FirstLaunchShowsZeroAndALaterOneTheStoredTotal) {
    HudRig first;
    EXPECT_EQ(first.score->score, 0);
    EXPECT_EQ(first.label->text, "0");
    HudRig later(41);
    EXPECT_EQ(later.label->text, "41");
    EXPECT_EQ(later.score->scoreInThisLevel, 0);
}

TEST(ScoreText, EveryChangeIsShownStoredAndPunched) {
    HudRig hud(10);
    for (int i = 1; i <= 3; ++i) {
        hud.score->IncreaseScoreBy(1);
        EXPECT_EQ(hud.label->text, std::to_string(10 + i));
        EXPECT_EQ(hud.Saved(), 10 + i);  // saved at once, not at the next save of someone else
    }
    // No frame ran between the three pickups, so their punches start together. The scale must
    // still come back to 1, with nothing left over from the overlap.
    EXPECT_GT(hud.PunchPeak(0.5f), 1.1f);
    hud.engine.Step(kDt);
    EXPECT_NEAR(hud.label->object().transform().localScale().x, 1.0f, 1e-4);
    EXPECT_EQ(hud.score->scoreInThisLevel, 3);
}

struct BonusCase {
    const char* name;
    int multiplier;  // what the display holds at the final bonus; 0: nothing received
    int total;       // after 5 pickups from a stored 100, and the bonus
    int levelPoints;
};

// Worked for "Three": five pickups on a stored 100 give a total of 105 with 5 level points. The
// bonus turns those 5 into 15 and the total into 100 + 15 = 115. Points stored from before are not
// multiplied, so a multiplier of 0 falls back to 100.
const BonusCase kBonusCases[] = {
    {"Three", 3, 115, 15},
    {"OneAddsNothing", 1, 105, 5},
    {"NoneTakesTheLevelsPointsBack", 0, 100, 0},
    {"Five", 5, 125, 25},
};

class FinalBonus : public ::testing::TestWithParam<BonusCase> {};

TEST_P(FinalBonus, MultipliesTheLevelsPointsByTheDisplaysMultiplier) {
    const BonusCase& c = GetParam();
    HudRig hud(100);
    for (int i = 0; i < 5; ++i) hud.score->IncreaseScoreBy(1);
    EXPECT_EQ(hud.score->score, 105);
    // For 0 nothing is sent, so the display keeps its initial multiplier.
    if (c.multiplier) hud.display->MultiplierImage(c.multiplier);
    // Without this wait, the punch measured at the end could be left over from the pickups and not
    // come from the bonus.
    hud.engine.Step(1.0f);  // the pickups' punches are over

    hud.score->ReachedFinalMultipler();

    EXPECT_EQ(hud.score->score, c.total);
    EXPECT_EQ(hud.score->scoreInThisLevel, c.levelPoints);
    EXPECT_EQ(hud.label->text, std::to_string(c.total));
    EXPECT_EQ(hud.Saved(), c.total);       // saved even when nothing changed
    EXPECT_GT(hud.PunchPeak(0.5f), 1.1f);  // and punched
}

INSTANTIATE_TEST_SUITE_P(Cases, FinalBonus, ::testing::ValuesIn(kBonusCases), CaseName());

TEST(ScoreText, TotalsStopAtTheLimitInsteadOfWrapping) {
    // One below the largest int, so adding 5 would overflow. The saved total must be positive too,
    // which rules out both a wrapped negative and the -1 of a missing key.
    HudRig hud(std::numeric_limits<int>::max() - 1);
    hud.score->IncreaseScoreBy(5);
    EXPECT_EQ(hud.score->score, std::numeric_limits<int>::max());
    EXPECT_GT(hud.Saved(), 0);
}

TEST(ScoreMultiplierImage, ShowsEachMultiplierReceivedAndHidesNone) {
    HudRig hud;
    EXPECT_EQ(hud.display->multiplier, 0);
    // The display keeps the last multiplier received, not the largest: 2 and then 1 leaves 1,
    // while the image shown for 2 stays on.
    hud.display->MultiplierImage(2);
    hud.display->MultiplierImage(1);
    EXPECT_EQ(hud.display->multiplier, 1);
    EXPECT_EQ(hud.Shown(), (std::vector<bool>{true, true, false, false, false}));
    // Values outside 1 to 5 have no image. They are still stored as the multiplier, but the images
    // stay as they were.
    for (int outside : {0, 6, -1}) {
        hud.display->MultiplierImage(outside);
        EXPECT_EQ(hud.display->multiplier, outside);
    }
    EXPECT_EQ(hud.Shown(), (std::vector<bool>{true, true, false, false, false}));
    // Only the image of the received multiplier is turned on: 5 shows X5 and leaves X3 and X4
    // hidden.
    hud.display->MultiplierImage(5);
    EXPECT_EQ(hud.Shown(), (std::vector<bool>{true, true, false, false, true}));
}

// The display bound to OpenEaterMouth, as the shipped HUD binds it: the final bonus uses the
// multiplier the finale reached, for every final mouth.
class BonusAfterFinale : public ::testing::TestWithParam<int> {};

TEST_P(BonusAfterFinale, UsesTheMultiplierReached) {
    const int items = GetParam();
    FinaleRig rig;
    rig.engine.BeginBatch();
    SceneObject& hud = rig.engine.CreateObject("hud");
    ScoreMultiplierImage& display = hud.AddComponent<ScoreMultiplierImage>();
    ScoreText& score = hud.AddComponent<ScoreText>();
    // The score gets no label and the display no images here, so both must work without them.
    score.scoreMultiplierImage = &display;
    BindListener<IntListener>(hud, rig.itemCollected, score, "IncreaseScoreBy");
    BindListener<VoidListener>(hud, rig.reachedFinal, score, "ReachedFinalMultipler");
    BindListener<IntListener>(hud, rig.openEaterMouth, display, "MultiplierImage");
    rig.engine.EndBatch();
    rig.Frame();
    // The score and the pile are fed separately, one of each per item, so that both match when the
    // finale starts.
    for (int i = 0; i < items; ++i) {
        rig.itemCollected.Raise(1);
        rig.AddToPile();
    }
    rig.StartFinale();
    rig.Run(4.0f);
    // The expected factor is the last value the finale recorded under "Open", so the test needs no
    // table of pile sizes and mouths.
    const int m = rig.finale->Values("Open").back();
    EXPECT_EQ(score.scoreInThisLevel, items * m);
    EXPECT_EQ(score.score, items * m);
}

INSTANTIATE_TEST_SUITE_P(Cases, BonusAfterFinale, ::testing::Values(3, 20, 40, 60, 80),
                         [](const auto& c) { return std::to_string(c.param) + "Items"; });

// A floating "+1": an image with MoveAndFadeText, hidden until shown.
struct FloatRig {
    Engine engine;
    SceneObject* object = nullptr;
    UiImage* image = nullptr;
    FloatRig() {
        RegisterGameTypes();
        object = &engine.CreateObject("plusOne");
        // A start height other than 0 lets the test tell a return to the start from a reset to the
        // origin.
        object->transform().SetPosition(Vec3(0, 5, 0));
        image = &object->AddComponent<UiImage>();
        image->color = Color{1, 0.8f, 0.2f, 0.9f};
        object->AddComponent<MoveAndFadeText>();
        // Hidden before the first frame, so the float begins only when a test shows the object.
        object->SetActive(false);
        engine.Step(kDt);
    }
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) engine.Step(kDt);
    }
};

TEST(MoveAndFadeText, FloatsUpAndFadesThenHidesBackAtItsStart) {
    FloatRig rig;
    // The second showing proves that the first one restored everything: it must begin from y = 5
    // and full alpha again.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        rig.object->SetActive(true);
        rig.engine.Step(kDt);
        EXPECT_NEAR(rig.image->color.a, 1.0f, 0.1f);  // full alpha, whatever the authored one
        EXPECT_GT(rig.object->transform().position().y, 5.0f);
        rig.Run(1.0f);
        // About one second in, the image is past 30 on its way to 35 and nearly transparent, yet
        // still active. It hides itself only during the next second.
        EXPECT_GT(rig.object->transform().position().y, 5 + 25.0f);  // easing out towards +30
        EXPECT_LT(rig.image->color.a, 0.1f);
        EXPECT_EQ(rig.image->color.r, 1.0f);
        EXPECT_TRUE(rig.object->activeSelf());
        rig.Run(1.0f);
        EXPECT_FALSE(rig.object->activeSelf());
        EXPECT_EQ(rig.object->transform().position(), Vec3(0, 5, 0));
    }
}

TEST(LevelCompletePanel, ShowsTheLevelsPointsAndTheMultiplier) {
    HudRig hud;
    SceneObject& panelObject = hud.engine.CreateObject("panel");
    auto& points =
        hud.engine.CreateObject("points", &panelObject.transform()).AddComponent<UiText>();
    auto& times = hud.engine.CreateObject("times", &panelObject.transform()).AddComponent<UiText>();
    times.prefix = "x";
    auto& panel = panelObject.AddComponent<LevelCompletePanel>();
    panel.scoreText = hud.score;
    panel.points = &points;
    panel.multiplier = &times;
    // No frame runs after this, so Show itself must activate the panel and fill both labels.
    panelObject.SetActive(false);
    for (int i = 0; i < 4; ++i) hud.score->IncreaseScoreBy(1);
    hud.display->MultiplierImage(3);
    // Four pickups times 3 make the 12 points expected below.
    hud.score->ReachedFinalMultipler();

    panel.Show();
    panel.Show();  // a later LevelComplete only refreshes it
    EXPECT_TRUE(panelObject.activeSelf());
    EXPECT_EQ(points.text, "12");
    EXPECT_EQ(times.text, "x3");
}

TEST(ShowNextHidden, EachCallShowsTheNextHiddenChild) {
    Engine engine;
    RegisterGameTypes();
    SceneObject& group = engine.CreateObject("popups");
    auto& next = group.AddComponent<ShowNextHidden>();
    std::vector<SceneObject*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(&engine.CreateObject("p" + std::to_string(i), &group.transform()));
        children.back()->SetActive(false);
    }
    next.ShowNext();
    next.ShowNext();
    EXPECT_TRUE(children[0]->activeSelf() && children[1]->activeSelf());
    EXPECT_FALSE(children[2]->activeSelf());
    // Hiding the first child again shows that the search starts over at each call: the next one
    // reveals p0, not p2, and p2 follows on the call after.
    children[0]->SetActive(false);
    next.ShowNext();
    EXPECT_TRUE(children[0]->activeSelf());
    next.ShowNext();
    next.ShowNext();  // all shown: nothing more
    EXPECT_TRUE(children[2]->activeSelf());
}

}  // namespace
}  // namespace gobble::testing
