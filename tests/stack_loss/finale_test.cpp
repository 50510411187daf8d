#include <gtest/gtest.h>

#include <cmath>

#include "stack_loss/finale_rig.h"
#include "support/case_name.h"

namespace gobble::testing {
namespace {

// ---- how the pile is shared out ----

struct ShareCase {
    int items;
    int multiplier;
    std::vector<int> shares;  // items per mouth, mouth 1 first
};

const ShareCase kShareCases[] = {
    {1, 1, {1}},
    {14, 1, {14}},
    {15, 2, {14, 1}},
    {31, 2, {14, 17}},
    {32, 3, {14, 17, 1}},
    {51, 3, {14, 17, 20}},
    {52, 4, {14, 17, 20, 1}},
    {74, 4, {14, 17, 20, 23}},
    {75, 5, {14, 17, 20, 23, 1}},
    {200, 5, {14, 17, 20, 23, 126}},
};

class ShareOut : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareOut, FixedSharesFromTheBottomDecideTheMultiplier) {
    const ShareCase& c = GetParam();
    FinaleRig rig;
    std::vector<SceneObject*> pile = rig.Pile(c.items);
    const int popsBefore = rig.haptics.pops;

    rig.StartFinale();
    EXPECT_EQ(rig.pileHeight(), 0);  // the whole pile left the head at once
    rig.Run(5.0f);

    const int m = c.multiplier;
    // One pulse per step after the first: M - 1, and four for M = 5 (no step of its own).
    EXPECT_EQ(rig.haptics.pops - popsBefore, std::min(m - 1, 4));
    std::vector<int> upToM;
    for (int k = 1; k <= m; ++k) upToM.push_back(k);
    EXPECT_EQ(rig.finale->Values("Open"), upToM);  // eaters above M never open
    EXPECT_EQ(rig.finale->Values("Eat"), upToM);
    EXPECT_EQ(rig.finale->Values("Image"), upToM);
    EXPECT_EQ(rig.finale->Times("Reached").size(), 1u);

    int next = 0;  // items keep their pile order, share after share
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const int expected = k <= int(c.shares.size()) ? c.shares[size_t(k - 1)] : 0;
        ASSERT_EQ(rig.ShareSize(k), expected);
        for (int i = 0; i < expected; ++i)
            EXPECT_EQ(&rig.anchors[k - 1]->transform().GetChild(i).object(), pile[size_t(next++)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareOut, ::testing::ValuesIn(kShareCases),
                         [](const auto& c) { return std::to_string(c.param.items) + "Items"; });

TEST(Finale, DoesNotStartOnAnItemWithoutItsLink) {
    FinaleRig rig;
    rig.Pile(3);
    SceneObject* bottom = rig.runner->bottomMostItemOnHead.get();
    rig.engine.Destroy(*bottom->GetComponent<StackItem>());
    rig.Frame();
    rig.StartFinale();
    rig.Run(10.0f);
    EXPECT_TRUE(rig.finale->raised.empty());
    EXPECT_EQ(rig.pileHeight(), 3);
}

// ---- the order of the raises ----

struct OrderCase {
    int items;
    std::vector<std::string> raises;  // up to the final step, eating left out
    int finalStepRaises;              // the last ones, all in one frame
};

const OrderCase kOrderCases[] = {
    {14, {"Open1", "Reached", "Image1"}, 3},
    {15, {"Open1", "Open2", "Image1", "Reached", "Image2"}, 4},
    {32, {"Open1", "Open2", "Image1", "Open3", "Image2", "Reached", "Image3"}, 4},
    {52,
     {"Open1", "Open2", "Image1", "Open3", "Image2", "Open4", "Image3", "Reached", "Image4"},
     4},
    {75,
     {"Open1", "Open2", "Image1", "Open3", "Image2", "Open4", "Image3", "Open5", "Image4",
      "Reached", "Image5"},
     2},
};

class RaiseOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RaiseOrder, TheFinalStepAnnouncesTheFinalMouthBeforeSendingIt) {
    const OrderCase& c = GetParam();
    FinaleRig rig;
    rig.Pile(c.items);
    rig.StartFinale();
    rig.Run(4.0f);

    std::vector<std::string> seen;
    std::vector<double> times;
    for (const Raised& r : rig.finale->raised) {
        if (r.what == "Eat") continue;
        seen.push_back(r.what + (r.value ? std::to_string(r.value) : ""));
        times.push_back(r.at);
    }
    EXPECT_EQ(seen, c.raises);
    ASSERT_EQ(times.size(), c.raises.size());
    const size_t first = times.size() - size_t(c.finalStepRaises);
    for (size_t i = first; i < times.size(); ++i) EXPECT_EQ(times[i], times[first]);
    if (first > 0) {
        EXPECT_LT(times[first - 1], times[first]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RaiseOrder, ::testing::ValuesIn(kOrderCases),
                         [](const auto& c) { return std::to_string(c.param.items) + "Items"; });

// ---- the timeline ----

struct TimelineCase {
    const char* name;
    int items;
    float fps;
    std::vector<double> sent;      // MultiplierImage, mouth 1 first
    std::vector<double> eaten;     // EaterMultiplier
    std::vector<double> complete;  // LevelComplete
};

// A wait resumes on the first frame at or after its time, counted from the frame in which it
// began: at 30 fps the 0.65 s before the last step takes 20 frames.
const TimelineCase kTimelineCases[] = {
    {"M1At60", 5, 60, {0}, {1.0}, {7.0}},
    {"M2At60", 20, 60, {0.7, 0.7}, {1.7, 1.7}, {7.7, 7.7}},
    {"M3At60", 40, 60, {0.7, 1.4, 1.4}, {1.7, 2.4, 2.4}, {7.7, 8.4, 8.4}},
    {"M4At60", 60, 60, {0.7, 1.4, 2.1, 2.1}, {1.7, 2.4, 3.1, 3.1}, {8.4, 9.1, 9.1}},
    {"M5At60", 80, 60, {0.7, 1.4, 2.1, 2.8, 3.45}, {1.7, 2.4, 3.1, 3.8, 4.45}, {9.8, 10.45}},
    {"M1At30", 5, 30, {0}, {1.0}, {7.0}},
    {"M3At30", 40, 30, {0.7, 1.4, 1.4}, {1.7, 2.4, 2.4}, {7.7, 8.4, 8.4}},
    {"M4At30", 60, 30, {0.7, 1.4, 2.1, 2.1}, {1.7, 2.4, 3.1, 3.1}, {8.4, 9.1, 9.1}},
    {"M5At30",
     80,
     30,
     {0.7, 1.4, 2.1, 2.8, 2.8 + 20.0 / 30},
     {1.7, 2.4, 3.1, 3.8, 3.8 + 20.0 / 30},
     {9.8, 9.8 + 20.0 / 30}},
};

class Timeline : public ::testing::TestWithParam<TimelineCase> {};

void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << i;
}

TEST_P(Timeline, SharesAreSentEatenAndTheLevelCompletedOnTime) {
    const TimelineCase& c = GetParam();
    FinaleRig rig;
    const float dt = 1.0f / c.fps;
    rig.Pile(c.items);
    rig.Frame(dt);
    rig.StartFinale();
    rig.Run(14.0f, dt);

    ExpectTimes(rig.finale->Times("Image"), c.sent);
    ExpectTimes(rig.finale->Times("Eat"), c.eaten);
    ExpectTimes(rig.finale->Times("Complete"), c.complete);
}

INSTANTIATE_TEST_SUITE_P(Cases, Timeline, ::testing::ValuesIn(kTimelineCases), CaseName());

// ---- the items on their way ----

TEST(Finale, ItemsSlideOverTheirAnchorKeepingTheirHeight) {
    FinaleRig rig;
    rig.body->transform().SetPosition(Vec3(1.2f, 0, 0));  // the runner stopped off-centre
    std::vector<SceneObject*> pile = rig.Pile(40);        // three mouths
    std::vector<float> heights;
    for (SceneObject* item : pile) heights.push_back(item->transform().position().y);

    rig.StartFinale();
    // Mouth 1's anchor stays until 0.7 s, mouths 2 and 3 until 1.4 s: 69 frames of 0.02 s.
    for (int frame = 1; frame <= 69; ++frame) {
        rig.Frame();
        for (size_t i = 0; i < pile.size(); ++i) {
            if (i < 14 && frame >= 35) continue;  // mouth 1's share is on its way
            EXPECT_NEAR(pile[i]->transform().position().y, heights[i], 1e-4) << i << " " << frame;
        }
        // Each slide takes 0.65 s and ends before the next step.
        if (frame == 33)
            for (int i = 0; i < 14; ++i) {
                Vec3 p = pile[size_t(i)]->transform().localPosition();
                EXPECT_NEAR(p.x, 0, 1e-4) << i;
                EXPECT_NEAR(p.z, 0, 1e-4) << i;
            }
    }
    for (size_t i = 14; i < pile.size(); ++i) {
        Vec3 p = pile[i]->transform().localPosition();
        EXPECT_NEAR(p.x, 0, 1e-4) << i;
        EXPECT_NEAR(p.z, 0, 1e-4) << i;
        EXPECT_EQ(pile[i]->transform().rotation(), math::Identity());
    }
}

TEST(Finale, NoItemFallsHoweverFarFromItsAnchorsAxis) {
    FinaleRig rig;
    rig.runner->fallOffThreshold = 0.1f;  // the smallest allowance, 0.05, at any height
    rig.body->transform().SetPosition(Vec3(2.5f, 0, -3));
    std::vector<SceneObject*> pile = rig.FoodPile(80);
    std::vector<Ref<SceneObject>> refs(pile.begin(), pile.end());
    rig.StartFinale();
    rig.Run(16.0f);

    EXPECT_EQ(rig.fallen->transform().childCount(), 0);
    int fed = 0;
    for (int k = 1; k <= 5; ++k) fed += rig.ShareSize(k);
    EXPECT_EQ(fed, 80);
    for (const auto& r : refs) {
        ASSERT_TRUE(r.present());  // fed items are never destroyed
        EXPECT_TRUE(r->GetComponent<Unhinge>()->levelFinished);
        EXPECT_FALSE(r->GetComponent<Collectible>()->isUnhinged);
    }
}

TEST(Finale, FedItemsHideOnceAtTheMouthsHeightBottomFirst) {
    FinaleRig rig;
    std::vector<SceneObject*> pile = rig.FoodPile(40);
    rig.StartFinale();

    const float mouthY = rig.mouths[0]->transform().position().y;  // all mouths at one height
    std::vector<float> lastY(pile.size(), 1e9f);
    std::vector<int> hiddenAt(pile.size(), -1);
    for (int frame = 0; frame < int(16.0f / PileRig::kDt); ++frame) {
        rig.Frame();
        for (size_t i = 0; i < pile.size(); ++i) {
            const SceneObject* shape =
                pile[i]->GetComponent<Collectible>()->activeCollectible.get();
            ASSERT_NE(shape, nullptr);
            // The per-frame test sees where the frame before left the item.
            if (lastY[i] <= mouthY) {
                EXPECT_FALSE(shape->activeSelf()) << i << " frame " << frame;
            }
            if (!shape->activeSelf() && hiddenAt[i] < 0) {
                EXPECT_LE(lastY[i], mouthY) << i;  // never hidden above the mouth
                hiddenAt[i] = frame;
            }
            lastY[i] = pile[i]->transform().position().y;
        }
    }
    // Shares 1 and 2 sink out of sight, each from its bottom item up; the items stay under
    // their anchors.
    for (size_t i = 0; i < 31; ++i) {
        EXPECT_GE(hiddenAt[i], 0) << i;
        if (i != 0 && i != 14) {
            EXPECT_LE(hiddenAt[i - 1], hiddenAt[i]) << i;
        }
    }
    EXPECT_EQ(rig.ShareSize(1) + rig.ShareSize(2) + rig.ShareSize(3), 40);
}

// A share sinks at least its own height: with a 200-item pile (126 items on mouth 5) every item
// of every share is out of sight by the time the level completes, none left standing over its
// eater; a short share still sinks the usual 8 units, on the usual timeline.
TEST(Finale, EveryShareIsOutOfSightWhenTheLevelCompletes) {
    FinaleRig rig;
    std::vector<SceneObject*> pile = rig.FoodPile(200);
    rig.StartFinale();
    while (rig.finale->Times("Complete").empty() && rig.engine.time() - rig.finale->t0 < 12)
        rig.Frame();
    ASSERT_EQ(rig.ShareSize(5), 126);
    ASSERT_EQ(rig.finale->Times("Complete").size(), 1u);
    EXPECT_NEAR(rig.finale->Times("Complete")[0], 9.8, 0.05) << "the timing stays";
    int shown = 0;
    for (SceneObject* item : pile)
        if (const SceneObject* shape = item->GetComponent<Collectible>()->activeCollectible.get())
            shown += shape->activeSelf();
    EXPECT_EQ(shown, 0) << "items still standing over the mouths";
}

TEST(Finale, AShortShareSinksEightUnits) {
    FinaleRig rig;
    rig.FoodPile(10);  // mouth 1 only: sent to its mouth at once, eaten from 1 s on
    rig.StartFinale();
    rig.Run(13.5f);
    ASSERT_EQ(rig.finale->Times("Eat").size(), 1u);
    const float mouthY = rig.mouths[0]->transform().position().y;
    EXPECT_NEAR(rig.anchors[0]->transform().position().y, mouthY - 8.0f, 0.01f);
}

// ---- the finish line and the level flow ----

TEST(Finale, FinishLineFeedsThePileAndTheLevelCompletesOnce) {
    FinaleRig rig;
    SceneObject& sensor = rig.engine.CreateObject("sensor", &rig.body->transform());
    CollectItem& trigger = sensor.AddComponent<CollectItem>();
    trigger.playerController = rig.runner;
    trigger.ChangeCameraTarget = &rig.cameraTarget;
    rig.engine.BeginBatch();
    SceneObject& flow = rig.engine.CreateObject("level");
    LevelManager& manager = flow.AddComponent<LevelManager>();
    manager.totalScenes = 9;
    BindListener<VoidListener>(flow, rig.levelComplete, manager, "OnLevelComplete");
    rig.engine.EndBatch();
    rig.Frame();
    std::vector<SceneObject*> pile = rig.Pile(40);  // M = 3: three LevelComplete raises

    rig.finale->t0 = rig.engine.time();
    trigger.OnTriggerEnter(rig.MakeZone("FinishLine"));
    EXPECT_EQ(rig.log->cameraTargets, std::vector<SceneObject*>{pile.back()});
    rig.Run(12.0f);

    EXPECT_EQ(rig.finale->Times("Complete").size(), 3u);
    auto& analytics = dynamic_cast<RecordingAnalytics&>(rig.engine.analytics());
    int completes = 0;
    for (const auto& e : analytics.events)
        completes += e.progression && e.status == ProgressionStatus::Complete;
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(rig.engine.prefs().GetInt("NewLevel", 0), 2);
    EXPECT_EQ(rig.engine.prefs().GetInt("CurrentLevel", 0), rig.engine.activeSceneIndex() + 1);
    EXPECT_TRUE(manager.levelCompleted());
}

}  // namespace
}  // namespace gobble::testing

namespace gobble::testing {
namespace {

// A sauce bottle in the pile is fed like food: its applied sauce hides at its mouth.
TEST(Finale, ASauceBottleInThePileIsEatenToo) {
    FinaleRig rig;
    rig.Pile(5);
    SceneObject& bottle = rig.MakeItem("Sauce1");
    SauceItem& sauce = bottle.AddComponent<SauceItem>();
    sauce.sauceBottle = &rig.engine.CreateObject("bottle", &bottle.transform());
    SceneObject& applied = rig.engine.CreateObject("applied", &bottle.transform());
    applied.SetActive(false);
    sauce.appliedSauce = &applied;
    rig.Frame();
    sauce.PlayerIsCollided();
    rig.runner->AddItemOnHead(bottle);
    rig.Run(0.5f);
    ASSERT_TRUE(applied.activeSelf());

    rig.StartFinale();
    rig.Run(1.1f);  // sent at once (one mouth), eaten at 1 s
    EXPECT_TRUE(sauce.disappear);
    EXPECT_EQ(sauce.mouth.get(), &rig.mouths[0]->transform());
    rig.Run(6.0f);
    EXPECT_FALSE(applied.activeSelf());
    EXPECT_EQ(bottle.transform().parent(), &rig.anchors[0]->transform());
}

}  // namespace
}  // namespace gobble::testing
